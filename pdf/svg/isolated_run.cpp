/*
 * Runs work in a forked child under resource limits and carries its result back over a pipe. The
 * child keeps only the pipe, sets its limits, runs the work with exceptions caught, then writes a
 * one-byte tag and the payload. The parent reads until end of file or the wall deadline and kills
 * the child on timeout. It reaps the child and accepts the answer only after a clean exit;
 * otherwise it describes how the child ended.
 */
#include "pdf/svg/isolated_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string_view>

#include "base/file_io.hpp"

namespace imposer::svg {
namespace {

// These tags are the first byte of every answer: kBytesTag is followed by the work's bytes,
// kErrorTag by its error text.
constexpr char kBytesTag = 'B';
constexpr char kErrorTag = 'E';

void SetLimit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  ::setrlimit(resource, &limit);
}

// Exceptions end in the child: nothing of the work may unwind into the
// caller's copy of the stack.
base::Result<std::string> RunCatching(const std::function<base::Result<std::string>()>& work) {
  try {
    return work();
  } catch (const std::exception& e) {
    return base::fail(std::string("svg: renderer failed: ") + e.what());
  } catch (...) {
    return base::fail("svg: renderer failed");
  }
}

// The child keeps only the pipe: descriptors of the service (its listening
// socket, its connections) are not held open by a renderer.
[[noreturn]] void RunChild(int out_fd, const std::function<base::Result<std::string>()>& work,
                           const ChildLimits& limits) {
  // Keeps descriptors 0 to 2 and the pipe. With out_fd 7 this closes 3 to 6, then 8 and up; with
  // out_fd 3 the first range would be empty, so it is skipped.
  if (out_fd > 3) ::close_range(3, out_fd - 1, 0);
  ::close_range(out_fd + 1, ~0U, 0);
  if (kMemoryBoundApplies) SetLimit(RLIMIT_DATA, limits.memory_bytes, limits.memory_bytes);
  // SIGXCPU at the soft limit; the hard one, a second later, kills outright.
  const auto cpu_seconds = static_cast<rlim_t>(limits.cpu_time.count());
  SetLimit(RLIMIT_CPU, cpu_seconds, cpu_seconds + 1);
  SetLimit(RLIMIT_CORE, 0, 0);

  const auto result = RunCatching(work);
  const char tag = result ? kBytesTag : kErrorTag;
  const std::string_view payload = result ? std::string_view(*result) : result.error().text();
  // A failed write ends in exit status 1. _exit skips the atexit handlers and static destructors
  // the child copied from the parent.
  const bool sent = base::WriteAll(out_fd, std::string_view(&tag, 1), "pipe").has_value() &&
                    base::WriteAll(out_fd, payload, "pipe").has_value();
  ::_exit(sent ? 0 : 1);
}

std::string HowItEnded(int status, bool timed_out, std::chrono::seconds wall_time) {
  // A timeout is checked first because the parent then killed the child with SIGKILL itself, so
  // that signal says nothing about the work.
  if (timed_out) return "no answer within " + std::to_string(wall_time.count()) + " s";
  if (WIFSIGNALED(status)) {
    if (WTERMSIG(status) == SIGXCPU) return "cpu time limit reached";
    return std::string("signal ") + ::strsignal(WTERMSIG(status));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "exit status " + std::to_string(WEXITSTATUS(status));
  // Reached when the child exited cleanly but its answer was empty or began with neither tag.
  return "no answer";
}

// Reads the child's answer until it closes the pipe or the deadline passes.
// Returns false on timeout.
bool ReadAnswer(int fd, std::chrono::seconds wall_time, std::string& answer) {
  const auto deadline = std::chrono::steady_clock::now() + wall_time;
  char buffer[1 << 16];
  for (;;) {
    // The time left is recomputed on each turn, so all reads together stay within one `wall_time`.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready < 0;  // an error ends reading like an early close
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

base::Result<std::string> RunIsolated(const std::function<base::Result<std::string>()>& work,
                                      const ChildLimits& limits) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return base::fail(std::string("svg: could not start renderer: ") + std::strerror(errno));
  base::UniqueFd read_end(fds[0]);
  base::UniqueFd write_end(fds[1]);

  const pid_t child = ::fork();
  if (child < 0)
    return base::fail(std::string("svg: could not start renderer: ") + std::strerror(errno));
  if (child == 0) RunChild(write_end.get(), work, limits);
  // Drops the parent's write end so that end of file reaches the reader once the child's copy
  // closes. Otherwise ReadAnswer would wait until the deadline.
  write_end = base::UniqueFd();

  std::string answer;
  const bool answered = ReadAnswer(read_end.get(), limits.wall_time, answer);
  if (!answered) ::kill(child, SIGKILL);
  int status = 0;
  // Reaps the child in every case, including a killed one, and retries when a signal interrupts
  // the wait.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const bool clean_exit = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (answered && clean_exit && !answer.empty()) {
    const char tag = answer.front();
    answer.erase(0, 1);
    // The tag byte is stripped first: an answer "Bpdf" returns "pdf", and "Etext" returns the
    // error "text".
    if (tag == kBytesTag) return answer;
    if (tag == kErrorTag) return base::fail(std::move(answer));
  }
  return base::fail("svg: renderer ended without a result (" +
                    HowItEnded(status, !answered, limits.wall_time) + ")");
}

}  // namespace imposer::svg

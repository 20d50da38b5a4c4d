/*
 * Runs HTTP requests in worker processes spawned from the service's executable. Serve takes an
 * idle worker, or spawns one while fewer than the pool size run. It writes the encoded request as
 * a frame on a Unix socket and reads one frame back under a receive timeout. Then it either
 * returns the worker to the idle list or ends it. End kills and reaps a worker, counts how it
 * ended, frees its slot and builds an error wrapping ErrPdfWorkerEnded. A mutex and condition
 * variable guard the idle list and the running count that Acquire waits on.
 */
#include "server/main/workers/pdf_worker_pool.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "base/log.hpp"
#include "base/os_error.hpp"
#include "server/main/workers/pdf_worker_exit.hpp"
#include "server/main/workers/worker_frames.hpp"

// Passed to posix_spawn so a worker inherits the server's environment.
extern char** environ;

namespace imposer::server_main {
namespace {

// The worker's end of the channel, as the worker finds it.
constexpr int kWorkerChannelFd = 3;

// The cause counted in the metrics and the text that becomes the error's message.
struct HowEnded {
  WorkerEndCause cause;
  std::string text;
};

// Reads a waitpid status. Exit status kWorkerOutOfMemory reports the memory bound in MiB, so 8 GiB
// gives "out of memory (bound 8192 MiB)". SIGXCPU reports the processor-time limit, any other
// signal is a crash named by strsignal, and any other exit gives its status.
HowEnded HowItEnded(int status, const PdfWorkerLimits& limits) {
  if (WIFEXITED(status)) {
    switch (WEXITSTATUS(status)) {
      case kWorkerOutOfMemory:
        return {WorkerEndCause::kMemory,
                fmt::format("out of memory (bound {} MiB)", limits.memory_bytes >> 20)};
      default:
        return {WorkerEndCause::kOther, fmt::format("exited with status {}", WEXITSTATUS(status))};
    }
  }
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (signal == SIGXCPU)
      return {WorkerEndCause::kProcessorTime,
              fmt::format("processor time limit of {} s exceeded", limits.cpu_time.count())};
    return {WorkerEndCause::kCrash, fmt::format("crashed: {}", strsignal(signal))};
  }
  return {WorkerEndCause::kOther, "ended"};
}

// The arguments that start a worker with `limits`, after the executable; the
// worker ends with this process.
std::vector<std::string> PdfWorkerArguments(const PdfWorkerLimits& limits) {
  // Positional after the flag, in this order: memory bytes, processor seconds, stack bytes,
  // overlay seconds, then the server's pid.
  return {"--pdf-worker",
          std::to_string(limits.memory_bytes),
          std::to_string(limits.cpu_time.count()),
          std::to_string(limits.stack_bytes),
          std::to_string(limits.overlay_time.count()),
          std::to_string(::getpid())};
}

}  // namespace

// A size of 0 is taken as 1; with 0, running_ < size_ would never hold and Acquire would wait
// forever.
PdfWorkerPool::PdfWorkerPool(std::string executable, std::size_t size, PdfWorkerLimits limits,
                             ServiceMetrics* metrics)
    : executable_(std::move(executable)),
      size_(size == 0 ? 1 : size),
      limits_(limits),
      metrics_(metrics) {}

// Only workers in idle_ are closed and reaped here, and waitpid blocks until each has exited.
PdfWorkerPool::~PdfWorkerPool() {
  for (Worker& worker : idle_) {
    worker.channel = base::UniqueFd();  // the worker sees the end of its input and exits
    int status = 0;
    ::waitpid(worker.pid, &status, 0);
  }
}

base::Result<PdfWorkerPool::Worker> PdfWorkerPool::Spawn() const {
  // SOCK_CLOEXEC keeps both ends out of every spawned child; only the dup2 action's copy of the
  // worker's end survives exec.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return base::Fail(base::OsError("pdf worker: socketpair"));
  base::UniqueFd ours(ends[0]);
  base::UniqueFd theirs(ends[1]);
  // dup2 onto the same number would keep close-on-exec set.
  if (theirs.get() == kWorkerChannelFd) {
    // The copy lands above descriptor 3 and keeps close-on-exec, so the dup2 action below really
    // copies it onto 3 without the flag.
    theirs = base::UniqueFd(::fcntl(kWorkerChannelFd, F_DUPFD_CLOEXEC, kWorkerChannelFd + 1));
    if (!theirs) return base::Fail(base::OsError("pdf worker: dup"));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, theirs.get(), kWorkerChannelFd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The server blocks its stop signals in every thread; a worker starts clean.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> args = PdfWorkerArguments(limits_);
  args.insert(args.begin(), executable_);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int spawned =
      ::posix_spawn(&pid, executable_.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns its error number instead of setting errno, so the number is passed on.
  if (spawned != 0) return base::Fail(base::OsError("pdf worker: start " + executable_, spawned));
  // Only our end is kept; theirs is closed when this returns, so the worker alone holds its end
  // and sees end of input once ours closes.
  return Worker{.pid = pid, .channel = std::move(ours)};
}

base::Result<PdfWorkerPool::Worker> PdfWorkerPool::Acquire() {
  std::unique_lock lock(mutex_);
  // Woken by Release, by End, or by a failed start that gives its slot back; the predicate guards
  // against spurious wakeups.
  idle_changed_.wait(lock, [this] { return !idle_.empty() || running_ < size_; });
  if (!idle_.empty()) {
    Worker worker = std::move(idle_.back());
    idle_.pop_back();
    return worker;
  }
  // The slot is reserved under the lock, so concurrent calls cannot spawn past size_, while the
  // slow spawn runs unlocked.
  ++running_;
  lock.unlock();
  auto worker = Spawn();
  start_failing_ = !worker;
  // A failed start returns its slot and wakes one waiter, which may then try to start a worker
  // itself.
  if (!worker) {
    lock.lock();
    --running_;
    idle_changed_.notify_one();
  }
  return worker;
}

// For a worker that answered; running_ is unchanged because the worker still runs.
void PdfWorkerPool::Release(Worker worker) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(worker));
  idle_changed_.notify_one();
}

base::Error PdfWorkerPool::End(Worker& worker, const base::Error& cause, std::string_view why,
                               WorkerEndCause why_cause) {
  // A worker that has begun to exit keeps the status it ends with; one that
  // has not (it hangs, or wrote nonsense) must not outlive its job.
  ::kill(worker.pid, SIGKILL);
  worker.channel = base::UniqueFd();
  int status = 0;
  // Retries a wait that a signal interrupted, so the killed worker is reaped and leaves no zombie.
  while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A given why, such as the wall time or a bad response, takes precedence over the exit status.
  HowEnded how = why.empty() ? HowItEnded(status, limits_) : HowEnded{why_cause, std::string(why)};
  if (metrics_) metrics_->CountWorkerEnd(how.cause);
  {
    std::lock_guard lock(mutex_);
    --running_;
    idle_changed_.notify_one();
  }
  // The sentinel and the original cause stay in one chain, so callers can find either by identity.
  return base::Error::Wrap(ErrPdfWorkerEnded(), base::Error::WithCause(std::move(how.text), cause));
}

base::Result<api::HttpResponse> PdfWorkerPool::Serve(const api::HttpRequest& request) {
  auto worker = Acquire();
  if (!worker) return base::Fail(worker.error());

  // The wall time bounds the wait for the whole answer.
  const timeval wait{.tv_sec = static_cast<time_t>(limits_.wall_time.count()), .tv_usec = 0};
  ::setsockopt(worker->channel.get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

  // Any failure after the worker was taken ends it, since what is left on its channel is unknown.
  if (auto sent = WriteFrame(worker->channel.get(), EncodeRequest(request)); !sent)
    return base::Fail(End(*worker, sent.error()));
  auto answer = ReadFrame(worker->channel.get());
  if (!answer) {
    // A receive timeout shows as EAGAIN or EWOULDBLOCK and is reported and counted as the
    // wall-time limit.
    if (base::HasOsError(answer.error(), EAGAIN) || base::HasOsError(answer.error(), EWOULDBLOCK))
      return base::Fail(End(*worker, answer.error(),
                            fmt::format("time limit of {} s exceeded", limits_.wall_time.count()),
                            WorkerEndCause::kWallTime));
    return base::Fail(End(*worker, answer.error()));
  }
  auto decoded = DecodeResponse(*answer);
  // A response that fails to decode ends the worker, with the decode error's text as why and the
  // end counted as kOther.
  if (!decoded) return base::Fail(End(*worker, decoded.error(), decoded.error().text()));
  Release(std::move(*worker));
  if (metrics_) metrics_->AddWork(decoded->tally);
  return std::move(decoded->response);
}

}  // namespace imposer::server_main

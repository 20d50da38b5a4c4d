/*
 * Starts the imposer executable as a child process for tests and watches it. Spawn launches it
 * with stderr in a memory file, which ReadWhole reads back whenever the log is wanted. RunImposer
 * waits for a run that ends by itself. StartWithArgs waits until the log reports the port, and the
 * ImposerProcess then owns the child, reaped at most once through reaped_. Each wait polls every 5
 * ms up to a deadline and throws std::runtime_error past it.
 */
#include "testing/http/imposer_process.hpp"

#include "testing/http/exchange_log.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace imposer::imposer_test {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

int StatusOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  // A child killed by SIGKILL (9) gives 137; a normal exit with 2 gives 2.
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

std::string ReadWhole(int fd) {
  std::string text;
  char chunk[4096];
  off_t offset = 0;
  while (true) {
    // pread reads from the start on every call and leaves untouched the file offset shared with
    // the child's stderr, so the child keeps writing at the end.
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, offset);
    if (n <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
    offset += n;
  }
}

// Starts imposer with stdin and stdout on /dev/null and stderr into an
// in-memory file; returns the pid and that file.
std::pair<int, int> Spawn(const std::vector<std::string>& args) {
  const int stderr_fd = ::memfd_create("imposer-stderr", MFD_CLOEXEC);
  if (stderr_fd < 0) Fail("memfd_create failed");
  const std::string path = ImposerPath();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // dup2 does not carry over close-on-exec, so the child keeps the memory file as its stderr while
  // the original descriptor closes at exec.
  posix_spawn_file_actions_adddup2(&actions, stderr_fd, 2);
  pid_t pid = 0;
  // argv points into path and args, which stay alive until posix_spawn returns. posix_spawn
  // reports failure through its result, not errno.
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ::close(stderr_fd);
    Fail("cannot start " + path);
  }
  return {pid, stderr_fd};
}

// Whether `log` holds the line "listening on <address>:<port>", where the
// addresses may be several ("127.0.0.1:9091 and [::1]:9091").
bool ListensOn(std::string_view log, int port) {
  constexpr std::string_view kReady = "listening on ";
  const std::string ending = ":" + std::to_string(port);
  for (std::size_t start = 0; start < log.size();) {
    std::size_t end = log.find('\n', start);
    if (end == std::string_view::npos) return false;  // a line not yet complete
    const std::string_view line = log.substr(start, end - start);
    if (line.starts_with(kReady) && line.ends_with(ending)) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string ImposerPath() {
  const char* dir = std::getenv("IMPOSER_BIN_DIR");
  if (dir == nullptr || *dir == '\0')
    Fail("IMPOSER_BIN_DIR is not set (run the test through ctest)");
  return std::string(dir) + "/imposer";
}

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // Binding to port 0 lets the kernel choose a free loopback port, which getsockname reads back.
  // The socket is closed again so the port is unused when imposer binds it.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(fd);
    Fail("no free port");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

ExitResult RunImposer(const std::vector<std::string>& args, std::chrono::milliseconds timeout) {
  const auto [pid, stderr_fd] = Spawn(args);
  const auto deadline = Clock::now() + timeout;
  int wait_status = 0;
  while (::waitpid(pid, &wait_status, WNOHANG) == 0) {
    // On timeout the child is killed and reaped before throwing, so no process outlives the test.
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wait_status, 0);
      const std::string text = ReadWhole(stderr_fd);
      ::close(stderr_fd);
      Fail("imposer did not end in time; stderr: " + text);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // stderr is read only after the exit, so it holds the whole log.
  ExitResult result{StatusOf(wait_status), ReadWhole(stderr_fd)};
  ::close(stderr_fd);
  return result;
}

ImposerProcess ImposerProcess::Start(const std::vector<std::string>& extra_args) {
  const int port = FreePort();
  std::vector<std::string> args{"-port", std::to_string(port)};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  return StartWithArgs(args, port);
}

ImposerProcess ImposerProcess::StartWithArgs(const std::vector<std::string>& args, int port) {
  const auto [pid, stderr_fd] = Spawn(args);
  // The process object exists before the loop, so each Fail below destroys it and thereby kills
  // and reaps the child.
  ImposerProcess process(pid, stderr_fd, port);
  // The ready line, not a probing connection: that one would count as a
  // client. The deadline is generous for machines busy building.
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (true) {
    const std::string text = process.StderrText();
    if (ListensOn(text, port)) {
      MarkServicePort(port);
      return process;
    }
    if (!process.Running()) Fail("imposer ended before listening; stderr: " + text);
    if (Clock::now() > deadline)
      Fail("imposer does not report listening on port " + std::to_string(port) +
           "; stderr: " + text);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ImposerProcess::ImposerProcess(ImposerProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      stderr_fd_(std::exchange(other.stderr_fd_, -1)),
      port_(other.port_),
      reaped_(other.reaped_) {}

ImposerProcess::~ImposerProcess() {
  if (pid_ > 0) UnmarkServicePort(port_);
  // A reaped child is not signalled or waited for again, as its pid may already belong to another
  // process.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (stderr_fd_ >= 0) ::close(stderr_fd_);
}

bool ImposerProcess::Running() {
  if (reaped_) return false;
  int wait_status = 0;
  // waitpid returns the pid once the child has ended and reaps it then; reaped_ stops any further
  // wait on that pid.
  if (::waitpid(pid_, &wait_status, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

int ImposerProcess::Terminate(std::chrono::milliseconds timeout) {
  if (reaped_) Fail("imposer has already ended");
  ::kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + timeout;
  int wait_status = 0;
  while (::waitpid(pid_, &wait_status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      // Set before Fail so the destructor does not kill and wait again.
      reaped_ = true;
      Fail("imposer did not end after SIGTERM; stderr: " + StderrText());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  reaped_ = true;
  return StatusOf(wait_status);
}

std::string ImposerProcess::StderrText() const { return ReadWhole(stderr_fd_); }

}  // namespace imposer::imposer_test

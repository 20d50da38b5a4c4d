/*
 * Runs a shell command line and gathers its standard output. posix_spawn's file actions duplicate
 * the write end of a close-on-exec pipe onto the child's standard output, and the parent reads
 * until end of file. It then waits for the child and records its exit status, or the signal that
 * ended it. Setup failures come back in CommandRun.error with exit_status left at -1.
 */
#include "testing/base/command.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace imposer::testing {
namespace {

// A pipe's two ends, closed when it goes.
struct Pipe {
  int ends[2] = {-1, -1};
  Pipe() {
    // Close-on-exec keeps both ends out of the shell, where only the dup2 copy made in the child
    // stays open. On failure both ends stay -1 for the caller to test.
    if (::pipe2(ends, O_CLOEXEC) != 0) ends[0] = ends[1] = -1;
  }
  ~Pipe() {
    for (int fd : ends)
      if (fd >= 0) ::close(fd);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void CloseWriteEnd() {
    ::close(ends[1]);
    ends[1] = -1;
  }
};

// posix_spawn's file actions, destroyed when they go.
struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
};

}  // namespace

std::string CommandRun::Failure() const {
  // A recorded error wins over the exit status, which stays -1 in those cases.
  if (!error.empty()) return "`" + command_line + "`: " + error;
  return "`" + command_line + "` exited with status " + std::to_string(exit_status);
}

CommandRun RunCommand(const std::string& command_line) {
  CommandRun run{.command_line = command_line};
  Pipe out;
  if (out.ends[0] < 0) {
    run.error = std::string("no pipe for its output: ") + std::strerror(errno);
    return run;
  }
  FileActions files;
  posix_spawn_file_actions_adddup2(&files.actions, out.ends[1], STDOUT_FILENO);
  // argv needs non-const char*, so the strings are local copies.
  std::string shell = "/bin/sh", dash_c = "-c", line = command_line;
  std::array<char*, 4> argv = {shell.data(), dash_c.data(), line.data(), nullptr};
  pid_t pid = 0;
  if (const int failed = posix_spawn(&pid, argv[0], &files.actions, nullptr, argv.data(), environ);
      failed != 0) {
    run.error = std::string("could not start the shell: ") + std::strerror(failed);
    return run;
  }
  // The parent's write end must close, or the read below would never see end of file.
  out.CloseWriteEnd();
  std::array<char, 4096> buffer;
  for (;;) {
    const ssize_t n = ::read(out.ends[0], buffer.data(), buffer.size());
    if (n > 0) {
      run.output.append(buffer.data(), static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    run.exit_status = WEXITSTATUS(status);
  } else {
    run.error = "ended by signal " + std::to_string(WTERMSIG(status));
  }
  return run;
}

}  // namespace imposer::testing

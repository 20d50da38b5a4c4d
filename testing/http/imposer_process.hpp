#pragma once
// Running the real build/bin/imposer from tests.
//
//   auto server = imposer_test::ImposerProcess::Start();       // free loopback port, waits until
//   it accepts imposer_test::HttpReply reply = imposer_test::Post(server.port(), "/info",
//   R"({"filepath":"/tmp/a.pdf"})"); EXPECT_EQ(reply.status, 200);
//   // the process is killed when `server` goes out of scope
//
//   imposer_test::ExitResult run = imposer_test::RunImposer({"-port", "abc"});   // for runs that
//   end by themselves EXPECT_EQ(run.status, 2);
//
// The executable is found through IMPOSER_BIN_DIR, which CTest sets for every
// test. Failures to start or to end in time throw std::runtime_error.
#include <chrono>
#include <string>
#include <vector>

namespace imposer::imposer_test {

// The imposer executable: $IMPOSER_BIN_DIR/imposer.
std::string ImposerPath();

// A TCP port on which nothing listens at the moment of asking.
int FreePort();

struct ExitResult {
  int status;               // exit status; 128 + signal number when killed by a signal
  std::string stderr_text;  // everything it wrote to standard error
};

// Runs imposer with `args` until it ends by itself; throws if it is still
// running after `timeout` (it is killed first).
ExitResult RunImposer(const std::vector<std::string>& args,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A running imposer, killed and reaped when destroyed.
class ImposerProcess {
 public:
  // Starts imposer with "-port <free port>" followed by `extra_args` and
  // waits (up to a minute) until it logs that it listens on the port.
  static ImposerProcess Start(const std::vector<std::string>& extra_args = {});
  // Starts imposer with exactly `args` and waits (up to a minute) until it
  // logs that it listens on `port`.
  static ImposerProcess StartWithArgs(const std::vector<std::string>& args, int port);

  ImposerProcess(ImposerProcess&& other) noexcept;
  ImposerProcess& operator=(ImposerProcess&&) = delete;
  ImposerProcess(const ImposerProcess&) = delete;
  ~ImposerProcess();

  int port() const { return port_; }
  int pid() const { return pid_; }
  // False once the process has ended.
  bool Running();
  // Sends SIGTERM and waits up to `timeout` for the process to end; its exit
  // status (128 + signal number when killed by a signal). Throws when it is
  // still running then (it is killed first).
  int Terminate(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // What it has written to standard error so far.
  std::string StderrText() const;

 private:
  ImposerProcess(int pid, int stderr_fd, int port)
      : pid_(pid), stderr_fd_(stderr_fd), port_(port) {}

  int pid_;
  int stderr_fd_;
  int port_;
  bool reaped_ = false;
};

}  // namespace imposer::imposer_test

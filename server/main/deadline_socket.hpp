#pragma once
// A connected socket whose reads and writes give up at a deadline: a client
// that sends or reads nothing cannot hold a thread for ever.
#include <sys/uio.h>

#include <chrono>
#include <cstddef>
#include <expected>
#include <span>
#include <string_view>

#include "base/file_io.hpp"

namespace imposer::server_main {

class DeadlineSocket {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes ownership of a connected stream socket and makes it non-blocking.
  explicit DeadlineSocket(base::UniqueFd fd);

  // Reads and writes started after the deadline, or still waiting at it,
  // fail with ETIMEDOUT. No deadline until one is set.
  void SetDeadline(Clock::time_point deadline) { deadline_ = deadline; }
  void SetTimeout(std::chrono::milliseconds timeout) { deadline_ = Clock::now() + timeout; }

  // Waits for data and reads what is there, at most `size` bytes; 0 when
  // the peer has closed its side. Failures are errno values.
  std::expected<std::size_t, int> ReadSome(void* data, std::size_t size);
  // Waits until the socket takes data and writes as much as it takes.
  std::expected<std::size_t, int> WriteSome(std::span<const iovec> buffers);

  // Writes every byte, or fails.
  std::expected<void, int> WriteAll(std::string_view data);

  // Ends the sending side; reading goes on.
  void ShutdownWrite();

 private:
  // 0 once the socket is ready for `events`, else ETIMEDOUT or the poll error.
  int WaitFor(short events);

  base::UniqueFd fd_;
  Clock::time_point deadline_ = Clock::time_point::max();
};

}  // namespace imposer::server_main

/*
 * Bounds every socket operation by one deadline shared across calls. The constructor makes the
 * descriptor non-blocking, so recv and sendmsg return EAGAIN instead of blocking. Each read or
 * write tries the call first, and waits in WaitFor only when the socket is not ready. WaitFor
 * polls for the time left and reports ETIMEDOUT once it is gone. WriteAll repeats WriteSome until
 * every byte is taken.
 */
#include "server/main/deadline_socket.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>

namespace imposer::server_main {

DeadlineSocket::DeadlineSocket(base::UniqueFd fd) : fd_(std::move(fd)) {
  const int flags = ::fcntl(fd_.get(), F_GETFL);
  // If reading the flags fails, they are left unchanged.
  if (flags >= 0) ::fcntl(fd_.get(), F_SETFL, flags | O_NONBLOCK);
}

int DeadlineSocket::WaitFor(short events) {
  while (true) {
    // Rounding up turns 0.4 ms left into 1 ms rather than 0, so poll still waits instead of
    // returning at once.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
    if (remaining.count() <= 0) return ETIMEDOUT;
    // poll takes an int of milliseconds. With no deadline set, the time left is clamped, and the
    // loop polls again once each wait ends.
    const int wait_ms = remaining.count() > INT_MAX ? INT_MAX : static_cast<int>(remaining.count());
    pollfd watched{fd_.get(), events, 0};
    const int ready = ::poll(&watched, 1, wait_ms);
    // POLLERR and POLLHUP also end the wait, and the next recv or sendmsg reports them.
    if (ready > 0) return 0;  // ready, or an error that the next call reports
    // poll returning 0 loops back, and the recomputed time left then gives ETIMEDOUT.
    if (ready < 0 && errno != EINTR) return errno;
  }
}

std::expected<std::size_t, int> DeadlineSocket::ReadSome(void* data, std::size_t size) {
  while (true) {
    const ssize_t n = ::recv(fd_.get(), data, size, 0);
    // recv returning 0 means the peer has closed its side.
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return std::unexpected(errno);
    if (const int err = WaitFor(POLLIN)) return std::unexpected(err);
  }
}

std::expected<std::size_t, int> DeadlineSocket::WriteSome(std::span<const iovec> buffers) {
  msghdr message{};
  // msghdr takes a non-const iovec pointer, and sendmsg only reads the buffers.
  message.msg_iov = const_cast<iovec*>(buffers.data());
  message.msg_iovlen = buffers.size();
  while (true) {
    // MSG_NOSIGNAL makes a closed peer give EPIPE instead of raising SIGPIPE.
    const ssize_t n = ::sendmsg(fd_.get(), &message, MSG_NOSIGNAL);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return std::unexpected(errno);
    if (const int err = WaitFor(POLLOUT)) return std::unexpected(err);
  }
}

std::expected<void, int> DeadlineSocket::WriteAll(std::string_view data) {
  while (!data.empty()) {
    const iovec piece{const_cast<char*>(data.data()), data.size()};
    auto written = WriteSome({&piece, 1});
    if (!written) return std::unexpected(written.error());
    // A partial write leaves the rest for the next round.
    data.remove_prefix(*written);
  }
  return {};
}

// The result of shutdown is not checked.
void DeadlineSocket::ShutdownWrite() { ::shutdown(fd_.get(), SHUT_WR); }

}  // namespace imposer::server_main

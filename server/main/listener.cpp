/*
 * Opens a listening TCP socket on a port. ListenOn checks the port's range, BindAddress makes and
 * binds the socket, listen() starts queuing connections, and getsockname then reports the port and
 * address family actually bound. Without loopback an IPv6 socket is tried first, with IPV6_V6ONLY
 * cleared so IPv4 clients arrive as mapped addresses; if that socket cannot be made, an IPv4
 * socket is used instead. Each error message starts with "listen tcp :<port>" followed by the name
 * of the call that failed.
 */
#include "server/main/listener.hpp"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include <fmt/format.h>

#include "base/os_error.hpp"

namespace imposer::server_main {
namespace {

// The socket bound to the wildcard address, IPv6 with IPv4-mapped addresses
// where possible; or bound to 127.0.0.1.
base::Result<base::UniqueFd> BindAddress(int port, bool loopback, std::string_view context) {
  // Loopback is 127.0.0.1: an IPv6 socket on ::1 would not take IPv4 clients.
  base::UniqueFd fd(loopback ? -1 : ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const bool ipv6 = static_cast<bool>(fd);
  if (!ipv6) fd = base::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return base::fail(base::os_error(fmt::format("{}: socket", context)));

  const int on = 1;
  const int off = 0;
  ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  int bound;
  if (ipv6) {
    ::setsockopt(fd.get(), IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    address.sin6_port = htons(static_cast<std::uint16_t>(port));
    bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } else {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(loopback ? INADDR_LOOPBACK : INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  }
  if (bound != 0) return base::fail(base::os_error(fmt::format("{}: bind", context)));
  return fd;
}

int BoundPort(int fd) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  // Returns -1 if the name cannot be read. For a requested port 0 the system picks a free port,
  // and this is how the listener learns which one it got.
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return -1;
  if (address.ss_family == AF_INET6)
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

bool IsIpv6(int fd) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  return ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
         address.ss_family == AF_INET6;
}

}  // namespace

base::Result<Listener> Listener::Listen(std::int64_t port) { return ListenOn(port, false); }

base::Result<Listener> Listener::ListenOnLoopback(std::int64_t port) {
  return ListenOn(port, true);
}

base::Result<Listener> Listener::ListenOn(std::int64_t port, bool loopback) {
  // This range check runs first, so the later casts to int and to uint16_t cannot wrap: 70000 is
  // refused here rather than binding to 4464.
  if (port < 0 || port > 65535)
    return base::fail(fmt::format("listen tcp: address {}: invalid port", port));
  const std::string context = fmt::format("listen tcp :{}", port);
  auto fd = BindAddress(static_cast<int>(port), loopback, context);
  if (!fd) return base::fail(fd.error());
  if (::listen(fd->get(), SOMAXCONN) != 0) return base::fail(base::os_error(context + ": listen"));
  const int bound = BoundPort(fd->get());
  // The family is read from the bound socket, so address() prints "[::]" only when the IPv6
  // attempt really succeeded.
  return Listener(std::move(*fd), bound, IsIpv6(fd->get()), loopback);
}

std::string Listener::address() const {
  if (ipv6_) return fmt::format("[::]:{}", port_);
  return fmt::format("{}:{}", loopback_ ? "127.0.0.1" : "0.0.0.0", port_);
}

}  // namespace imposer::server_main

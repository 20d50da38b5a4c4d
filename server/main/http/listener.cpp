#include "server/main/http/listener.hpp"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <expected>

#include <fmt/format.h>

#include "base/os_error.hpp"

namespace imposer::server_main {
namespace {

// Tries of a free port for loopback's two sockets, when the port taken for
// 127.0.0.1 happens to be in use on ::1.
constexpr int kFreePortTries = 16;

struct Bound {
  Listener::Socket socket;
  int port;
};

// A failure to bind, with the errno kept so that callers can tell an
// address the machine lacks from one in use.
struct BindFailure {
  base::Error error;
  int number;
};

std::expected<Bound, BindFailure> Bind(const IpAddress& address, int port) {
  const std::string context = fmt::format("listen tcp {}:{}", address.text(), port);
  // errno is read first inside the lambda, before the formatting calls can change it.
  const auto failed_at = [&](std::string_view step) {
    const int number = errno;
    return std::unexpected(
        BindFailure{base::OsError(fmt::format("{}: {}", context, step), number), number});
  };
  base::UniqueFd fd(::socket(address.ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return failed_at("socket");

  const int on = 1;
  ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_storage storage{};
  socklen_t size;
  if (address.ipv6) {
    // "::" takes IPv4 clients too; any other IPv6 address only its own.
    const int v6_only = address.unspecified() ? 0 : 1;
    ::setsockopt(fd.get(), IPPROTO_IPV6, IPV6_V6ONLY, &v6_only, sizeof v6_only);
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    std::memcpy(&in6->sin6_addr, address.bytes.data(), 16);
    in6->sin6_port = htons(static_cast<std::uint16_t>(port));
    size = sizeof *in6;
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
    in4->sin_family = AF_INET;
    std::memcpy(&in4->sin_addr, address.bytes.data(), 4);
    in4->sin_port = htons(static_cast<std::uint16_t>(port));
    size = sizeof *in4;
  }
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&storage), size) != 0)
    return failed_at("bind");
  // This backlog holds clients while the server has paused accepting at its connection limit.
  if (::listen(fd.get(), SOMAXCONN) != 0) return failed_at("listen");

  // size is reset to the whole buffer, because getsockname takes the buffer length in and writes
  // the address length out.
  size = sizeof storage;
  if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&storage), &size) != 0)
    return failed_at("getsockname");
  // For port 0, this is the port the kernel chose.
  const int bound = ntohs(address.ipv6 ? reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port
                                       : reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
  return Bound{{std::move(fd), address.ipv6, fmt::format("{}:{}", address.text(), bound)}, bound};
}

// The machine has no IPv6, or no such address.
bool AddressMissing(int number) {
  return number == EAFNOSUPPORT || number == EADDRNOTAVAIL || number == EPROTONOSUPPORT;
}

struct BoundSockets {
  std::vector<Listener::Socket> sockets;
  int port;
};

base::Result<BoundSockets> ListenOnBothLoopbacks(int port) {
  for (int attempt = 1;; ++attempt) {
    auto v4 = Bind(Ipv4Loopback(), port);
    // An IPv4 failure is final; there is no fallback to ::1 alone.
    if (!v4) return base::Fail(v4.error().error);
    BoundSockets both{{}, v4->port};
    both.sockets.push_back(std::move(v4->socket));
    auto v6 = Bind(Ipv6Loopback(), both.port);
    if (v6) {
      both.sockets.push_back(std::move(v6->socket));
    } else if (port == 0 && v6.error().number == EADDRINUSE && attempt < kFreePortTries) {
      continue;  // the free port of 127.0.0.1 is taken on ::1: take another
    } else if (!AddressMissing(v6.error().number)) {
      return base::Fail(v6.error().error);
    }
    return both;
  }
}

base::Result<BoundSockets> ListenOn(const IpAddress& address, int port) {
  auto bound = Bind(address, port);
  // "::" on a machine without IPv6 is every IPv4 interface.
  if (!bound && address.ipv6 && address.unspecified() && AddressMissing(bound.error().number))
    bound = Bind(IpAddress{}, port);
  if (!bound) return base::Fail(bound.error().error);
  BoundSockets one{{}, bound->port};
  one.sockets.push_back(std::move(bound->socket));
  return one;
}

}  // namespace

Listener::Listener(std::vector<Socket> sockets, int port)
    : sockets_(std::move(sockets)), port_(port) {
  for (const Socket& socket : sockets_) {
    if (!address_.empty()) address_ += " and ";
    address_ += socket.address;
  }
}

base::Result<Listener> Listener::Listen(const std::optional<IpAddress>& address,
                                        std::int64_t port) {
  // The range is checked on the 64-bit value before it is narrowed to int.
  if (port < 0 || port > 65535)
    return base::Fail(fmt::format("listen tcp: address {}: invalid port", port));
  auto bound = address ? ListenOn(*address, static_cast<int>(port))
                       : ListenOnBothLoopbacks(static_cast<int>(port));
  if (!bound) return base::Fail(bound.error());
  return Listener(std::move(bound->sockets), bound->port);
}

}  // namespace imposer::server_main

#pragma once
// TCP listening sockets on one port: on loopback (127.0.0.1 and ::1) unless
// an address is given. "::" is every interface, IPv6 and IPv4 on one
// dual-stack socket, or IPv4 alone where the system has no IPv6.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "base/file_io.hpp"
#include "server/main/http/ip_address.hpp"

namespace imposer::server_main {

class Listener {
 public:
  // `address` nullopt: 127.0.0.1 and ::1 (the latter left out where the
  // system has no IPv6 loopback). Fails with the listen error's text:
  // "listen tcp: address 70000: invalid port", "listen tcp
  // 127.0.0.1:8080: bind: address already in use". Port 0 takes one free
  // port for every socket.
  static base::Result<Listener> Listen(const std::optional<IpAddress>& address, std::int64_t port);

  struct Socket {
    base::UniqueFd fd;
    bool ipv6;
    std::string address;  // "127.0.0.1:9091", "[::]:9091"
  };
  // Hands the listening sockets over to the server that accepts on them.
  std::vector<Socket> TakeSockets() { return std::move(sockets_); }

  // The port actually bound (differs from the requested one for port 0).
  int port() const { return port_; }
  // The addresses as the startup line prints them: "127.0.0.1:9091 and
  // [::1]:9091", "[::]:9091", "0.0.0.0:9091".
  std::string address() const { return address_; }

 private:
  Listener(std::vector<Socket> sockets, int port);

  std::vector<Socket> sockets_;
  int port_;
  std::string address_;
};

}  // namespace imposer::server_main

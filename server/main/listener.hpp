#pragma once
// A TCP listener at ":<port>": every local interface, IPv6 and IPv4 on one
// dual-stack socket where the system has IPv6, IPv4 alone otherwise.
#include <cstdint>
#include <string>

#include "base/error.hpp"
#include "base/file_io.hpp"

namespace imposer::server_main {

class Listener {
 public:
  // Fails with the listen error's text: "listen tcp: address 70000: invalid
  // port", "listen tcp :8080: bind: address already in use".
  static base::Result<Listener> Listen(std::int64_t port);
  // The same on 127.0.0.1 alone, for a server that only this machine may reach.
  static base::Result<Listener> ListenOnLoopback(std::int64_t port);

  // Hands the listening socket over to the server that accepts on it.
  base::UniqueFd TakeSocket() { return std::move(fd_); }

  // The port actually bound (differs from the requested one for port 0).
  int port() const { return port_; }
  bool ipv6() const { return ipv6_; }
  // The address as servers print it: "[::]:9091", or "0.0.0.0:9091" without
  // IPv6 ("127.0.0.1:9091" on loopback).
  std::string address() const;

 private:
  Listener(base::UniqueFd fd, int port, bool ipv6, bool loopback)
      : fd_(std::move(fd)), port_(port), ipv6_(ipv6), loopback_(loopback) {}
  static base::Result<Listener> ListenOn(std::int64_t port, bool loopback);

  base::UniqueFd fd_;
  int port_;
  bool ipv6_;
  bool loopback_;
};

}  // namespace imposer::server_main

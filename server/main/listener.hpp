#pragma once
// A TCP listener at ":<port>": every local interface, IPv6 and IPv4 on one
// dual-stack socket where the system has IPv6, IPv4 alone otherwise.
#include <cstdint>

#include "base/error.hpp"
#include "base/file_io.hpp"

namespace imposer::server_main {

class Listener {
 public:
  // Fails with the listen error's text: "listen tcp: address 70000: invalid
  // port", "listen tcp :8080: bind: address already in use".
  static base::Result<Listener> Listen(std::int64_t port);

  // Waits for the next connection. Failures carry the OS error number
  // (base::OsError), so the caller can tell passing conditions from the end.
  base::Result<base::UniqueFd> Accept();

  // The port actually bound (differs from the requested one for port 0).
  int port() const { return port_; }

 private:
  Listener(base::UniqueFd fd, int port) : fd_(std::move(fd)), port_(port) {}

  base::UniqueFd fd_;
  int port_;
};

}  // namespace imposer::server_main

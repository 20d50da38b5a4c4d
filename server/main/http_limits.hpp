#pragma once
// The limits that keep a slow, huge or numerous client from taking the
// service down. The defaults are the production values (see README, Limits).
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace imposer::server_main {

struct HttpServerLimits {
  // Request bodies are read whole into memory before decoding. Bodies are
  // JSON records whose only large members are inline SVG overlays; 64 MiB
  // leaves room for SVGs with embedded images and still bounds memory.
  std::uint64_t max_body_bytes = std::uint64_t{64} << 20;
  // Request-body bytes held in memory at once by all connections together;
  // leaves most of the machine's memory to the PDF work the requests start.
  std::uint64_t max_body_bytes_in_memory = std::uint64_t{2} << 30;
  // Request line and header fields together.
  std::uint32_t max_header_bytes = 64 << 10;
  // Time for one whole request (line, headers and body), counted from when
  // the server starts waiting for it, so it also bounds an idle keep-alive
  // connection.
  std::chrono::milliseconds read_timeout{std::chrono::seconds(60)};
  // Time for writing one response.
  std::chrono::milliseconds write_timeout{std::chrono::seconds(60)};
  // Connections served at once, one thread each. Further connections wait in
  // the listen queue until one ends.
  std::size_t max_connections = 1024;
  // After the last response of a connection whose request was not read to
  // its end, what the client still sends is discarded for this long before
  // closing, so that the client gets to read the response.
  std::chrono::milliseconds linger_timeout{std::chrono::seconds(2)};
};

}  // namespace imposer::server_main

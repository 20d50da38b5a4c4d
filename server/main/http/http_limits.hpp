#pragma once
// The limits that keep a slow, huge or numerous client from taking the
// service down. The defaults are the production values (see docs/limits.md).
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace imposer::server_main {

struct HttpServerLimits {
  // Request bodies are read whole into memory before decoding. Bodies are
  // JSON records whose only large members are inline SVG overlays; 64 MiB
  // leaves room for SVGs with embedded images and still bounds memory.
  std::uint64_t max_body_bytes = std::uint64_t{64} << 20;
  // Request-body bytes held in memory at once by all connections together,
  // counted as they arrive; leaves most of the machine's memory to the PDF
  // work the requests start.
  std::uint64_t max_body_bytes_in_memory = std::uint64_t{2} << 30;
  // Request line and header fields together.
  std::uint32_t max_header_bytes = 64 << 10;
  // A kept-alive connection may wait this long for the next request to begin.
  std::chrono::milliseconds idle_timeout{std::chrono::seconds(10)};
  // Time for the request line and headers, from the connection's start or
  // from the first byte of a request on a kept-alive connection.
  std::chrono::milliseconds head_timeout{std::chrono::seconds(10)};
  // Time for one whole request, head and body, counted like head_timeout.
  std::chrono::milliseconds read_timeout{std::chrono::seconds(60)};
  // Time for writing one response.
  std::chrono::milliseconds write_timeout{std::chrono::seconds(60)};
  // Connections open at once. An idle one costs a socket, a timer and a few
  // hundred bytes; beyond this many, further connections wait in the listen
  // queue until one ends.
  std::size_t max_connections = 16384;
  // After the last response of a connection whose request was not read to
  // its end, what the client still sends is discarded for this long before
  // closing, so that the client gets to read the response.
  std::chrono::milliseconds linger_timeout{std::chrono::seconds(2)};
};

// Threads of the server; zero means the default.
struct HttpServerThreads {
  // Threads that accept connections, read requests, write responses and
  // answer the requests that start no PDF work; by default four per core.
  // More than the cores: those answers run on these threads, so one that
  // takes a while (a page ordering of 100000 pages) holds up only the
  // connections of its thread; and the cores are shared with the PDF pool
  // and other processes, among which the kernel shares time by thread.
  std::size_t io = 0;
  // Threads that run PDF work; by default one per core, so that PDF work
  // never oversubscribes the cores or the memory. The service gives each one
  // PDF worker to hand its jobs to, so a job waits for a worker in their
  // queue (PdfJobQueue).
  std::size_t pdf = 0;
};

}  // namespace imposer::server_main

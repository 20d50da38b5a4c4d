#pragma once
// The HTTP/1.1 server: connections are served asynchronously on a few I/O
// threads, with keep-alive, so an idle or slow connection holds no thread;
// requests that start PDF work wait in a queue of their own for one of its
// threads (see StartsPdfWork and PdfJobQueue).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/error.hpp"
#include "server/main/http/http_handler.hpp"
#include "server/main/http/http_limits.hpp"
#include "server/main/http/listener.hpp"
#include "server/main/metrics/service_metrics.hpp"

namespace imposer::server_main {

class HttpServer {
 public:
  // Starts the threads; nothing is served before Serve. The PDF jobs' waits
  // are counted in `metrics`, when given, which must outlive the server.
  HttpServer(HttpHandler handler, const HttpServerLimits& limits,
             const HttpServerThreads& threads = {}, ServiceMetrics* metrics = nullptr);
  // Stops the threads; connections still open are cut off.
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Serves the connections that arrive on `listener` until Stop has been
  // called and every request in flight is answered (success), or until
  // accepting fails for a reason that does not pass (running out of
  // descriptors or memory passes: it is logged and retried). Call once.
  base::Result<void> Serve(Listener& listener);

  // Stops accepting; each connection ends after the answer it is working on.
  // Safe from any thread, before or during Serve.
  void Stop();

  // Connections open at the moment.
  std::size_t open_connections() const;
  // Request-body bytes held in memory at the moment.
  std::uint64_t body_bytes_in_memory() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace imposer::server_main

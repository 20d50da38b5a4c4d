#pragma once
// One HTTP/1.1 connection, served asynchronously: requests are read, handed
// to the handler and answered in turn. While it waits for a request the
// connection holds no thread.
#include <atomic>
#include <cstddef>
#include <functional>

#include <boost/asio/ip/tcp.hpp>

#include "server/main/http/body_budget.hpp"
#include "server/main/http/http_handler.hpp"
#include "server/main/http/http_limits.hpp"
#include "server/main/http/io_thread.hpp"
#include "server/main/http/pdf_job_queue.hpp"

namespace imposer::server_main {

// What the connections of one server share. It must outlive them all.
struct ConnectionShared {
  ConnectionShared(HttpHandler handler, const HttpServerLimits& limits)
      : handler(std::move(handler)), limits(limits), budget(limits.max_body_bytes_in_memory) {}

  const HttpHandler handler;
  const HttpServerLimits limits;
  BodyBudget budget;
  // Where requests that start PDF work wait and run (see StartsPdfWork).
  PdfJobQueue* pdf_jobs = nullptr;
  // Requests from their complete head until their answer is written.
  std::atomic<std::size_t> in_flight = 0;
  // Once set, a connection ends after its current answer.
  std::atomic<bool> stopping = false;
  // Called, on any thread, as each connection ends.
  std::function<void()> connection_ended;
};

// Serves `socket`, which belongs to thread.io(), on that thread until the client closes the
// connection or asks for its end, breaks the protocol, or runs out of time (limits.idle_timeout
// while waiting for a request, head_timeout and read_timeout for reading one, write_timeout for an
// answer). A request line and headers beyond limits.max_header_bytes get 431, malformed ones 400; a
// Transfer-Encoding whose final coding is not chunked gets 400, one with codings besides chunked
// 501. A body beyond limits.max_body_bytes, one whose bytes do not fit into what the budget has
// free as they arrive (api::ServerBusyError), or one that cannot be read, reaches the handler as
// the request's body_error. Each of these ends the connection after the answer. Call on that
// thread.
void StartConnection(boost::asio::ip::tcp::socket socket, IoThread& thread,
                     ConnectionShared& shared);

}  // namespace imposer::server_main

/*
 * Runs the HTTP server: a set of I/O threads, each with its own event loop, acceptors that live on
 * the first of them, and a PDF job queue that reaches connections through the shared state. Serve
 * posts the adoption of the listener's sockets onto that home loop, then blocks on a promise.
 * Finish sets the promise once: with the first accept failure that does not pass, or with success
 * after Stop has closed the acceptors and no request is left in flight. Accepted sockets are dealt
 * round-robin to the I/O threads. The open count pauses accepting at max_connections, and
 * ConnectionEnded resumes it.
 */
#include "server/main/http/http_server.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "base/log.hpp"
#include "base/os_error.hpp"
#include "server/main/http/http_connection.hpp"
#include "server/main/http/pdf_job_queue.hpp"

namespace imposer::server_main {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;

// Accept failures that concern one connection or a passing shortage; the
// listener itself is still good.
bool AcceptFailurePasses(const error_code& ec) {
  // Only errno values of the system category are judged; any other category ends serving. The
  // listed values concern a single connection (aborted, protocol, unreachable route) or a shortage
  // of descriptors, buffers or memory.
  if (ec.category() != boost::system::system_category()) return false;
  switch (ec.value()) {
    case ECONNABORTED:
    case EAGAIN:
    case EPROTO:
    case EPERM:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
      return true;
    default:
      return false;
  }
}

// The shortages among the passing errors retry after a growing delay; the other passing errors
// retry at once. This is called only after AcceptFailurePasses has checked the category.
bool IsShortage(const error_code& ec) {
  const int number = ec.value();
  return number == EMFILE || number == ENFILE || number == ENOBUFS || number == ENOMEM;
}

// Zero becomes per_core times the core count, with at least one core assumed when
// hardware_concurrency reports 0. With 8 cores, io 0 gives 32 I/O threads and pdf 0 gives 8 PDF
// threads.
std::size_t OrPerCore(std::size_t count, std::size_t per_core) {
  return count != 0 ? count : per_core * std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

// How often the deadlines of connections are checked: often enough for the
// shortest limit to hold within a quarter of itself.
std::chrono::milliseconds SweepPeriod(const HttpServerLimits& limits) {
  // With the defaults the shortest limit is linger_timeout, 2 s, so the period is 500 ms, clamped
  // down to 250 ms. A shortest limit of 20 ms would give 5 ms, raised to 10 ms.
  const auto shortest = std::min({limits.idle_timeout, limits.head_timeout, limits.read_timeout,
                                  limits.write_timeout, limits.linger_timeout});
  return std::clamp(shortest / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(250));
}

// An IoThread holds an io_context, which cannot be moved, so each one is built in place behind a
// pointer; references to it stay valid.
std::vector<std::unique_ptr<IoThread>> MakeIoThreads(std::size_t count,
                                                     std::chrono::milliseconds sweep_period) {
  std::vector<std::unique_ptr<IoThread>> threads;
  for (std::size_t i = 0; i < count; ++i)
    threads.push_back(std::make_unique<IoThread>(sweep_period));
  return threads;
}

struct HttpServer::Impl {
  Impl(HttpHandler handler, const HttpServerLimits& limits, const HttpServerThreads& threads,
       ServiceMetrics* metrics)
      : shared(std::move(handler), limits),
        io_threads(MakeIoThreads(OrPerCore(threads.io, 4), SweepPeriod(limits))),
        pdf_jobs(OrPerCore(threads.pdf, 1), metrics) {
    // Connections reach the PDF queue and the end-of-connection callback through shared, and both
    // are set before any I/O thread runs.
    shared.pdf_jobs = &pdf_jobs;
    shared.connection_ended = [this] { ConnectionEnded(); };
    // Each worker runs one loop. The IoThread's work guard keeps run() from returning while the
    // loop is empty, so these threads keep waiting until the destructor stops their loops.
    for (auto& thread : io_threads) workers.emplace_back([&thread] { thread->Run(); });
  }

  // Every loop is stopped and its thread joined before the PDF pool is closed and the members are
  // destroyed, so no handler runs during that teardown.
  ~Impl() {
    for (auto& thread : io_threads) thread->io().stop();
    for (std::thread& worker : workers) worker.join();
    pdf_jobs.Close();
  }

  // The acceptors and everything below run on the first I/O thread.
  net::io_context& home() { return io_threads.front()->io(); }

  // One listening socket and its loop of accepts.
  struct Acceptor {
    // The completion handlers of the accept and of the retry timer run on the home loop, the same
    // thread that runs Accept, OnAccept and BeginStopping.
    explicit Acceptor(net::io_context& io) : socket(io), retry_timer(io) {}
    tcp::acceptor socket;
    net::steady_timer retry_timer;
    std::string address;
    // Set when Accept stops at the connection limit. ConnectionEnded clears it and starts
    // accepting again.
    bool paused = false;
    // Doubles on each shortage, from 5 ms up to 1000 ms, and drops back to 0 on a successful
    // accept.
    std::chrono::milliseconds shortage_delay{0};
  };

  void Accept(Acceptor& acceptor) {
    if (!acceptor.socket.is_open()) return;
    // At the limit no accept is pending, so new clients wait in the kernel's listen queue until a
    // connection ends.
    if (open >= shared.limits.max_connections) {
      acceptor.paused = true;
      return;
    }
    // Round-robin: each accepted socket is created on the loop of the next I/O thread. With 4
    // threads, connections go to threads 0, 1, 2, 3, 0, and so on.
    IoThread& thread = *io_threads[next_thread];
    next_thread = (next_thread + 1) % io_threads.size();
    acceptor.socket.async_accept(thread.io(),
                                 [this, &acceptor, &thread](error_code ec, tcp::socket socket) {
                                   OnAccept(acceptor, ec, std::move(socket), thread);
                                 });
  }

  void OnAccept(Acceptor& acceptor, error_code ec, tcp::socket socket, IoThread& thread) {
    // A closed acceptor means BeginStopping has run. The aborted accept is dropped here, and
    // AwaitDrained is what finishes.
    if (!acceptor.socket.is_open()) return;  // stopped
    if (ec) {
      // A failure that does not pass ends Serve with this error; only the first Finish counts.
      if (!AcceptFailurePasses(ec))
        return Finish(base::Fail(
            base::OsError(fmt::format("accept tcp {}: accept4", acceptor.address), ec.value())));
      // A passing failure that is not a shortage, such as an aborted connection, retries
      // immediately.
      if (!IsShortage(ec)) return Accept(acceptor);
      // From 0, doubling gives 0, which is raised to 5 ms. After that the delay runs 10, 20, and
      // so on up to 640, and then 1280 is capped at 1000 ms.
      acceptor.shortage_delay =
          std::clamp(acceptor.shortage_delay * 2, std::chrono::milliseconds(5),
                     std::chrono::milliseconds(1000));
      base::LogLine(fmt::format("http: Accept error: {}; retrying in {}ms", ec.message(),
                                acceptor.shortage_delay.count()));
      acceptor.retry_timer.expires_after(acceptor.shortage_delay);
      // The wait ends with an error when BeginStopping cancels the timer, and then no new accept
      // is started.
      acceptor.retry_timer.async_wait([this, &acceptor](error_code waited) {
        if (!waited) Accept(acceptor);
      });
      return;
    }
    acceptor.shortage_delay = std::chrono::milliseconds(0);
    error_code ignored;
    // A failure to turn off Nagle's algorithm is ignored, and the connection still starts.
    socket.set_option(tcp::no_delay(true), ignored);
    // The count rises here on the home thread before the connection starts, so the limit check in
    // the following Accept already includes it.
    ++open;
    // The connection starts on its own I/O thread, which runs it from then on.
    net::post(thread.io(), [this, &thread, socket = std::move(socket)]() mutable {
      StartConnection(std::move(socket), thread, shared);
    });
    Accept(acceptor);
  }

  // On any thread.
  void ConnectionEnded() {
    // Because of the post-decrement, only the end that takes the count from exactly
    // max_connections down restarts accepting; with the limit at 16384, that is the drop from
    // 16384 to 16383. Acceptors are touched only on the home loop, and nothing is posted once that
    // loop has stopped.
    if (open-- == shared.limits.max_connections && !home().stopped())
      net::post(home(), [this] {
        for (auto& acceptor : acceptors)
          if (std::exchange(acceptor->paused, false)) Accept(*acceptor);
      });
  }

  void BeginStopping() {
    // Connections read this flag, so each one ends after the answer it is working on.
    shared.stopping = true;
    for (auto& acceptor : acceptors) {
      error_code ignored;
      // Closing the socket cancels the pending accept; OnAccept then sees the closed socket and
      // returns.
      acceptor->socket.close(ignored);
      acceptor->retry_timer.cancel();
    }
    AwaitDrained();
  }

  void AwaitDrained() {
    // Polls every 10 ms until nothing is in flight, and then Serve returns success.
    if (shared.in_flight == 0) return Finish({});
    drain_timer.expires_after(std::chrono::milliseconds(10));
    drain_timer.async_wait([this](error_code) { AwaitDrained(); });
  }

  void Finish(base::Result<void> result) {
    // Both an accept failure and draining can reach this call. A promise can be set only once, so
    // any later call returns here.
    if (std::exchange(finished, true)) return;
    served.set_value(std::move(result));
  }

  // Connections end as late as the destruction of the I/O threads and the
  // PDF pool, and touch these as they do.
  ConnectionShared shared;
  // Atomic because ConnectionEnded decrements it on any I/O thread while the home thread
  // increments and compares it.
  std::atomic<std::size_t> open = 0;
  std::vector<std::unique_ptr<IoThread>> io_threads;
  PdfJobQueue pdf_jobs;
  std::vector<std::unique_ptr<Acceptor>> acceptors;
  // Declared after io_threads, because home() needs them when this timer is initialised.
  net::steady_timer drain_timer{home()};
  std::size_t next_thread = 0;
  bool finished = false;
  std::promise<base::Result<void>> served;
  std::vector<std::thread> workers;
};

HttpServer::HttpServer(HttpHandler handler, const HttpServerLimits& limits,
                       const HttpServerThreads& threads, ServiceMetrics* metrics)
    : impl_(std::make_unique<Impl>(std::move(handler), limits, threads, metrics)) {}

HttpServer::~HttpServer() = default;

base::Result<void> HttpServer::Serve(Listener& listener) {
  // The future is taken before anything is posted, so Finish can set the promise however soon it
  // runs.
  std::future<base::Result<void>> served = impl_->served.get_future();
  // Acceptors are created on the home loop, because every handler that touches them runs there.
  net::post(impl_->home(), [this, &listener] {
    Impl& impl = *impl_;
    // If Stop came before Serve, nothing is accepted and Serve returns success.
    if (impl.shared.stopping) return impl.Finish({});
    for (Listener::Socket& socket : listener.TakeSockets()) {
      auto& acceptor = impl.acceptors.emplace_back(std::make_unique<Impl::Acceptor>(impl.home()));
      acceptor->address = socket.address;
      error_code ec;
      // The acceptor takes over the released descriptor. An error ends Serve, and the acceptors
      // built before it never start accepting.
      acceptor->socket.assign(socket.ipv6 ? tcp::v6() : tcp::v4(), socket.fd.release(), ec);
      if (ec)
        return impl.Finish(base::Fail(
            base::OsError(fmt::format("accept tcp {}: assign", acceptor->address), ec.value())));
    }
    for (auto& acceptor : impl.acceptors) impl.Accept(*acceptor);
  });
  // Blocks the calling thread until Finish sets the result.
  return served.get();
}

void HttpServer::Stop() {
  // Only the raw Impl pointer is captured, and posting to an io_context is allowed from any
  // thread.
  net::post(impl_->home(), [impl = impl_.get()] { impl->BeginStopping(); });
}

// Reads the atomic count, which other threads may change right after.
std::size_t HttpServer::open_connections() const { return impl_->open; }

std::uint64_t HttpServer::body_bytes_in_memory() const { return impl_->shared.budget.used(); }

}  // namespace imposer::server_main

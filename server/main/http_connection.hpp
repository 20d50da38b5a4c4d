#pragma once
// One HTTP/1.1 connection, served asynchronously: requests are read, handed
// to the handler and answered in turn. While it waits for a request the
// connection holds no thread.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <list>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/main/body_budget.hpp"
#include "server/main/http_handler.hpp"
#include "server/main/http_limits.hpp"

namespace boost::asio {
class thread_pool;
}

namespace imposer::server_main {

// What the connections of one server share. It must outlive them all.
struct ConnectionShared {
  ConnectionShared(HttpHandler handler, const HttpServerLimits& limits)
      : handler(std::move(handler)), limits(limits), budget(limits.max_body_bytes_in_memory) {}

  const HttpHandler handler;
  const HttpServerLimits limits;
  BodyBudget budget;
  // Where requests that start PDF work run (see StartsPdfWork).
  boost::asio::thread_pool* pdf_pool = nullptr;
  // Requests from their complete head until their answer is written.
  std::atomic<std::size_t> in_flight = 0;
  // Once set, a connection ends after its current answer.
  std::atomic<bool> stopping = false;
  // Called, on any thread, as each connection ends.
  std::function<void()> connection_ended;
};

// A connection whose reads and writes end at a deadline. The deadlines of
// all connections of an I/O thread are checked together a few times a
// second, which costs far less than a timer armed and cancelled around every
// read and write.
class TimedConnection {
 public:
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::time_point::max();
  // Ends what the connection is waiting for; called once the deadline has passed.
  virtual void Expire() = 0;

 protected:
  ~TimedConnection() = default;
};

// One I/O thread: an event loop of its own (so that threads share no locks),
// the connections it serves, and the sweep that ends those past their
// deadline. Everything but Run's caller and io() works on that thread alone.
class IoThread {
 public:
  using Member = std::list<TimedConnection*>::iterator;

  explicit IoThread(std::chrono::milliseconds sweep_period);
  boost::asio::io_context& io() { return io_; }
  // Runs the loop until io() is stopped.
  void Run();

  Member Add(TimedConnection* connection) {
    return connections_.insert(connections_.end(), connection);
  }
  void Remove(Member member) { connections_.erase(member); }

 private:
  void Sweep();

  // Connections unlist themselves as io_ destroys them.
  std::list<TimedConnection*> connections_;
  boost::asio::io_context io_{1};
  boost::asio::steady_timer sweep_timer_{io_};
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_{
      io_.get_executor()};
  std::chrono::milliseconds sweep_period_;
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

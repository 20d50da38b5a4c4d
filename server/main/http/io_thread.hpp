#pragma once
// An I/O thread and the deadline sweep of its connections: reads and writes
// end at a deadline, and the deadlines of all connections of a thread are
// checked together a few times a second, which costs far less than a timer
// armed and cancelled around every read and write.
#include <chrono>
#include <list>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

namespace imposer::server_main {

// A connection whose reads and writes end at a deadline.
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

}  // namespace imposer::server_main

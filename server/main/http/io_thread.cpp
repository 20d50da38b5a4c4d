#include "server/main/http/io_thread.hpp"

#include <boost/system/error_code.hpp>

namespace imposer::server_main {

IoThread::IoThread(std::chrono::milliseconds sweep_period) : sweep_period_(sweep_period) {}

void IoThread::Run() {
  Sweep();
  io_.run();
}

void IoThread::Sweep() {
  const auto now = TimedConnection::Clock::now();
  // Expiring closes a socket; the connection ends later, in its handler.
  for (TimedConnection* connection : connections_)
    if (connection->deadline <= now) connection->Expire();
  sweep_timer_.expires_after(sweep_period_);
  sweep_timer_.async_wait([this](boost::system::error_code ec) {
    if (!ec) Sweep();
  });
}

}  // namespace imposer::server_main

/*
 * Accepts connections and serves each on a detached thread of its own. A counting semaphore of
 * max_connections slots bounds them: Serve takes a slot before each Accept and gives it back when
 * accepting fails, no thread can start, or the connection ends. Failures concerning one connection
 * are skipped, shortages of descriptors or memory are retried after a growing sleep, and any other
 * failure is returned.
 */
#include "server/main/http_server.hpp"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>
#include <semaphore>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "base/log.hpp"
#include "base/os_error.hpp"
#include "server/main/deadline_socket.hpp"
#include "server/main/http_connection.hpp"

namespace imposer::server_main {
namespace {

using ConnectionSlots = std::counting_semaphore<>;

// Accept failures that concern one connection or a passing shortage; the
// listener itself is still good.
bool AcceptFailurePasses(const base::Error& err) {
  const auto* os = base::as<base::OsError>(err);
  if (!os) return false;
  switch (os->number) {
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

// Called only once AcceptFailurePasses has held, so the error is known to be an OsError.
bool IsShortage(const base::Error& err) {
  const int number = base::as<base::OsError>(err)->number;
  return number == EMFILE || number == ENFILE || number == ENOBUFS || number == ENOMEM;
}

void RunConnection(base::UniqueFd fd, const HttpHandler& handler, const HttpServerLimits& limits,
                   BodyBudget& budget) {
  // An exception escaping a detached thread would terminate the whole process, so every failure is
  // logged here instead.
  try {
    DeadlineSocket socket(std::move(fd));
    ServeConnection(socket, handler, limits, budget);
  } catch (const std::exception& e) {
    base::LogLine(fmt::format("http: failure serving a connection: {}", e.what()));
  } catch (...) {
    base::LogLine("http: failure serving a connection");
  }
}

}  // namespace

base::Error Serve(Listener& listener, const HttpHandler& handler, const HttpServerLimits& limits) {
  auto slots =
      std::make_shared<ConnectionSlots>(static_cast<std::ptrdiff_t>(limits.max_connections));
  auto budget = std::make_shared<BodyBudget>(limits.max_body_bytes_in_memory);
  std::chrono::milliseconds shortage_delay{0};
  while (true) {
    // Blocks while max_connections connections are being served, so further clients wait in the
    // listen queue.
    slots->acquire();
    auto connection = listener.Accept();
    if (!connection) {
      slots->release();
      if (!AcceptFailurePasses(connection.error())) return connection.error();
      if (IsShortage(connection.error())) {
        // The delay doubles within 5 ms to 1000 ms: 0 becomes 5, then 10, 20 and so on until it
        // stays at 1000; a successful accept resets it.
        shortage_delay = std::clamp(shortage_delay * 2, std::chrono::milliseconds(5),
                                    std::chrono::milliseconds(1000));
        base::LogLine(fmt::format("http: Accept error: {}; retrying in {}ms",
                                  connection.error().text(), shortage_delay.count()));
        std::this_thread::sleep_for(shortage_delay);
      }
      continue;
    }
    shortage_delay = std::chrono::milliseconds(0);
    try {
      // slots and budget are held by shared_ptr, so a running thread keeps them alive even after
      // Serve returns; limits is copied.
      std::thread([fd = std::move(*connection), &handler, limits, slots, budget]() mutable {
        RunConnection(std::move(fd), handler, limits, *budget);
        // Released after RunConnection returns, whether the connection ended normally or by a
        // caught exception.
        slots->release();
      }).detach();
    } catch (const std::system_error& e) {  // no thread to be had: drop this connection
      // The connection's slot goes back, since no thread will release it.
      slots->release();
      base::LogLine(fmt::format("http: cannot start a connection thread: {}", e.what()));
    }
  }
}

}  // namespace imposer::server_main

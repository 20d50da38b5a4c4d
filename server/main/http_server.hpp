#pragma once
// The HTTP/1.1 server: each connection is served on a thread of its own,
// with keep-alive, at most HttpServerLimits::max_connections at once.
#include "base/error.hpp"
#include "server/main/http_handler.hpp"
#include "server/main/http_limits.hpp"
#include "server/main/listener.hpp"

namespace imposer::server_main {

// Serves until accepting fails for a reason that does not pass (running out
// of descriptors or memory passes: it is logged and retried); returns that
// failure. `handler` must outlive the process's serving threads.
base::Error Serve(Listener& listener, const HttpHandler& handler, const HttpServerLimits& limits);

}  // namespace imposer::server_main

#pragma once
// One HTTP/1.1 connection: requests are read, handed to the handler and
// answered in turn.
#include "server/main/body_budget.hpp"
#include "server/main/deadline_socket.hpp"
#include "server/main/http_handler.hpp"
#include "server/main/http_limits.hpp"

namespace imposer::server_main {

// Serves requests until the client closes the connection or asks for its
// end, breaks the protocol, or runs out of time (limits.read_timeout for a
// whole request, limits.write_timeout for a response). A request line and
// headers beyond limits.max_header_bytes get 431, malformed ones 400; a body
// beyond limits.max_body_bytes, one that does not fit into what `budget`
// has free (api::ServerBusyError), or one that cannot be read, reaches the
// handler as the request's body_error. Either ends the connection after the
// answer. `budget` is shared by all connections and must outlive this call.
void ServeConnection(DeadlineSocket& socket, const HttpHandler& handler,
                     const HttpServerLimits& limits, BodyBudget& budget);

}  // namespace imposer::server_main

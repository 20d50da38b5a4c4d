#pragma once
// The handler chain from the outside in: the CORS layer, the recovery layer,
// the API server.
#include "server/api/server.hpp"
#include "server/main/http_handler.hpp"

namespace imposer::server_main {

// `server` must outlive the returned handler.
HttpHandler ServerWrappers(const api::Server& server);

}  // namespace imposer::server_main

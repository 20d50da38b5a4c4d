#pragma once
// The handler chain from the outside in: the CORS layer, the recovery layer,
// the API server.
#include "server/api/server.hpp"
#include "server/main/http_handler.hpp"
#include "server/main/origin_policy.hpp"

namespace imposer::server_main {

// `server` must outlive the returned handler. `origins` are those whose web
// pages may use the operations that read or write files.
HttpHandler ServerWrappers(const api::Server& server, OriginPolicy origins);

}  // namespace imposer::server_main

#pragma once
// The recovery layer: an exception escaping the inner handler becomes a 500
// answer {"error":"There was an internal error: <message>"} with "<", ">" and
// "&" escaped, and the process goes on serving. Headers set by the outer
// layers stay; whatever the inner handler had put into the response is
// replaced, since nothing has been sent yet.
#include "server/main/http/http_handler.hpp"

namespace imposer::server_main {

HttpHandler WithRecovery(HttpHandler next);

}  // namespace imposer::server_main

#pragma once
// The CORS layer: every origin is allowed, for the methods GET, POST, HEAD and
// OPTIONS and the request headers Accept, Content-Type and X-Requested-With.
// Preflights are answered here and never reach the inner handler; no
// credentials, exposed headers, maximum age or private-network access are
// announced.
#include <span>
#include <string_view>

#include "server/main/http_handler.hpp"

namespace imposer::server_main {

// An OPTIONS request with a non-empty Access-Control-Request-Method.
bool IsPreflight(const api::HttpRequest& request);

// Whether the Access-Control-Request-Headers values list only allowed names,
// in the form browsers send: lower case, ascending, no repeats, comma
// separated with at most one space or tab around a name; up to 16 empty
// entries are skipped.
bool RequestedHeadersAllowed(std::span<const std::string_view> values);

HttpHandler WithCors(HttpHandler next);

}  // namespace imposer::server_main

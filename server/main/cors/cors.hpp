#pragma once
// The CORS layer: for the methods GET, POST, HEAD and OPTIONS and the request
// headers Accept, Content-Type and X-Requested-With. Web pages of every
// origin may use the operations that only compute and the service's
// documents ("Access-Control-Allow-Origin: *"). The operations that read or
// write files take only the origins of the OriginPolicy, each named in
// "Access-Control-Allow-Origin"; a request of any other origin to them,
// preflight or not, is refused with the API's 403 error answer and goes no
// further. Preflights are answered here and never reach the inner handler;
// no credentials, exposed headers, maximum age or private-network access are
// announced. Another OPTIONS request, which the inner handler refuses with
// 405, gets 204 with the methods of the path and the header Content-Type
// allowed. A request with more than one Origin or Host header is refused
// with the API's 400 error answer: which one to judge it by is unclear.
#include <functional>
#include <span>
#include <string_view>

#include "base/error.hpp"
#include "server/main/cors/origin_policy.hpp"
#include "server/main/http/http_handler.hpp"

namespace imposer::server_main {

// Whether the Access-Control-Request-Headers values list only allowed names,
// in the form browsers send: lower case, ascending, no repeats, comma
// separated with at most one space or tab around a name; up to 16 empty
// entries are skipped.
bool RequestedHeadersAllowed(std::span<const std::string_view> values);

// Answers a refused request in the API's error shape.
using RefusalHandler =
    std::function<void(const api::HttpRequest&, api::HttpResponse&, const base::Error&)>;

HttpHandler WithCors(HttpHandler next, OriginPolicy origins, RefusalHandler refuse);

}  // namespace imposer::server_main

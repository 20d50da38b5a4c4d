#pragma once
// A handler of one request: fills the response, which may already carry
// headers set by an outer layer.
#include <functional>

#include "server/api/http_message.hpp"

namespace imposer::server_main {

using HttpHandler = std::function<void(const api::HttpRequest&, api::HttpResponse&)>;

}  // namespace imposer::server_main

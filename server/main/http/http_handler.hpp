#pragma once
// A handler of one request: fills the response, which may already carry
// headers set by an outer layer.
#include <functional>

#include "server/api/http_message.hpp"

namespace imposer::server_main {

using HttpHandler = std::function<void(const api::HttpRequest&, api::HttpResponse&)>;

// Whether `status` can go on a status line, which holds three digits.
inline bool IsSendableStatus(int status) { return status >= 100 && status <= 999; }

}  // namespace imposer::server_main

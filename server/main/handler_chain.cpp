#include "server/main/handler_chain.hpp"

#include "server/main/cors.hpp"
#include "server/main/recovery.hpp"

namespace server_main {

HttpHandler ServerWrappers(const api::Server& server) {
  return WithCors(WithRecovery([&server](const api::HttpRequest& request, api::HttpResponse& response) {
    server.ServeHTTP(request, response);
  }));
}

}  // namespace server_main

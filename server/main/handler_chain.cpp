#include "server/main/handler_chain.hpp"

#include "server/main/cors.hpp"
#include "server/main/recovery.hpp"

namespace imposer::server_main {

HttpHandler ServerWrappers(const api::Server& server) {
  return WithCors(
      WithRecovery([&server](const api::HttpRequest& request, api::HttpResponse& response) {
        server.ServeHTTP(request, response);
      }));
}

}  // namespace imposer::server_main

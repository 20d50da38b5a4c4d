/*
 * Builds the handler chain: recovery around the API server, CORS around that, with CORS refusals
 * answered through the server's own AnswerError.
 */
#include "server/main/handler_chain.hpp"

#include "server/main/cors.hpp"
#include "server/main/recovery.hpp"

namespace imposer::server_main {

HttpHandler ServerWrappers(const api::Server& server, OriginPolicy origins) {
  return WithCors(
      WithRecovery([&server](const api::HttpRequest& request, api::HttpResponse& response) {
        server.ServeHTTP(request, response);
      }),
      std::move(origins),
      [&server](const api::HttpRequest& request, api::HttpResponse& response,
                const base::Error& err) { server.AnswerError(request, response, err); });
}

}  // namespace imposer::server_main

/*
 * Builds the service's handler chain: request metrics outermost when given, then the failure log,
 * the CORS layer and recovery, around a core that sends PDF work to the worker pool and everything
 * else to the API server. The CORS layer writes its own error answers through the server's
 * AnswerError.
 */
#include "server/main/service/handler_chain.hpp"

#include "server/main/cors/cors.hpp"
#include "server/main/service/failure_log.hpp"
#include "server/main/service/recovery.hpp"
#include "server/main/service/request_metrics.hpp"
#include "server/main/workers/pdf_work.hpp"

namespace imposer::server_main {

HttpHandler ServerWrappers(const api::Server& server, OriginPolicy origins, PdfWorkerPool* workers,
                           ServiceMetrics* metrics) {
  // Recovery sits inside CORS, so a recovered 500 still carries the CORS headers; the failure log
  // sits outside both and sees the final status and failure.
  HttpHandler chain = WithFailureLog(WithCors(
      WithRecovery(
          [&server, workers](const api::HttpRequest& request, api::HttpResponse& response) {
            // A body that could not be read is answered here: there is no job.
            if (!workers || request.body_error || !StartsPdfWork(request.method, request.target))
              return server.ServeHTTP(request, response);
            // When Serve gives no answer, ServeFailure writes the answer from its error, leaving
            // the failure log to see it.
            auto answer = workers->Serve(request);
            if (answer) {
              // Headers an outer layer set stay; the worker's come after them.
              for (const auto& [name, value] : answer->headers.entries())
                response.headers.Add(name, value);
              response.status = answer->status;
              response.body = std::move(answer->body);
              response.failure = std::move(answer->failure);
              return;
            }
            server.ServeFailure(request, response, answer.error());
          }),
      std::move(origins),
      [&server](const api::HttpRequest& request, api::HttpResponse& response,
                const base::Error& err) { server.AnswerError(request, response, err); }));
  // Without metrics the chain goes back unwrapped.
  return metrics ? WithRequestMetrics(std::move(chain), *metrics) : chain;
}

}  // namespace imposer::server_main

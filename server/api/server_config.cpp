/*
 * Assembles the default ServerConfig from three answer functions. The not-found answer is a
 * plain-text 404. The method answer replies to OPTIONS as a CORS preflight (204 with
 * Access-Control-Allow headers) and to any other method with a 405 and Allow. The error answer
 * writes JSON, choosing its status through a fixed chain of checks instead of a table.
 */
#include "server/api/frame_errors.hpp"
#include "server/api/json_writer.hpp"
#include "server/api/server.hpp"

namespace imposer::api {
namespace {

void AnswerNotFound(const HttpRequest&, HttpResponse& response) {
  response.headers.Set("Content-Type", "text/plain; charset=utf-8");
  response.headers.Set("X-Content-Type-Options", "nosniff");
  response.status = 404;
  response.body = "404 page not found\n";
}

void AnswerMethodNotAllowed(const HttpRequest& request, HttpResponse& response,
                            std::string_view allowed) {
  // A preflight is not refused: it learns the allowed methods, and that Content-Type may be sent,
  // with an empty 204.
  if (request.method == "OPTIONS") {
    response.headers.Set("Access-Control-Allow-Methods", allowed);
    response.headers.Set("Access-Control-Allow-Headers", "Content-Type");
    response.status = 204;
  } else {
    response.headers.Set("Allow", allowed);
    response.status = 405;
  }
  response.body.clear();
}

// The checks run in order and the first match wins, so an error that is both not-implemented and
// busy gets 501. Anything unmatched gets 500.
int ErrorHandlerStatus(const base::Error& err) {
  if (base::is(err, ErrNotImplemented())) return 501;
  if (base::as<ContentTypeError>(err)) return 415;
  if (base::as<BodyTooLargeError>(err)) return 413;
  if (base::as<ServerBusyError>(err)) return 503;
  // A request-decode error supplies its own status_code instead of a fixed 400.
  if (const auto* decode = base::as<RequestDecodeError>(err)) return decode->status_code;
  return 500;
}

void AnswerError(const HttpRequest&, HttpResponse& response, const base::Error& err) {
  response.headers.Set("Content-Type", "application/json");
  response.status = ErrorHandlerStatus(err);
  // Bodies in memory drop below their limit as soon as the requests being read are handled.
  if (base::as<ServerBusyError>(err)) response.headers.Set("Retry-After", "1");
  response.body = "{\"error_message\":" + QuoteJsonHtmlSafe(err.text()) + "}";
}

}  // namespace

ServerConfig DefaultServerConfig() { return {AnswerNotFound, AnswerMethodNotAllowed, AnswerError}; }

}  // namespace imposer::api

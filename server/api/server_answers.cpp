/*
 * Builds the answers the server gives without calling the Handler: a plain-text 404, a 405 naming
 * the allowed methods, and a JSON error answer whose status comes from a table of rows tried in
 * order. AnswerError takes the first row whose predicate accepts the error. It sets that row's
 * status and its extra header if the row has one, then writes the error's text as the only field,
 * error_message, quoted so HTML characters are escaped. ErrorHandlerAnswers exposes the same
 * table, so the statuses can be described elsewhere.
 */
#include "server/api/server_answers.hpp"

#include "server/api/frame_errors.hpp"
#include "server/api/json_writer.hpp"

namespace imposer::api {
namespace {

// Tells whether the error, or any error it wraps, carries a payload of type Payload; most table
// rows use it as their matches predicate.
template <class Payload>
bool Carries(const base::Error& err) {
  return base::As<Payload>(err) != nullptr;
}

// A request-decode error may wrap the causes of the rows above it, so the order matters.
constexpr ErrorHandlerAnswer kAnswers[] = {
    {501, "the service does not provide this operation",
     [](const base::Error& err) { return base::Is(err, ErrNotImplemented()); }},
    {415, "the request's Content-Type is not application/json", &Carries<ContentTypeError>},
    {413, "the request body is larger than the service takes", &Carries<BodyTooLargeError>},
    // Bodies in memory drop below their limit as soon as the requests being read are handled.
    {503, "request bodies in memory are at their limit; try again after Retry-After seconds",
     &Carries<ServerBusyError>, "Retry-After", "1"},
    {403,
     "the request comes from a web page whose origin (its Origin header) is neither the "
     "service's own nor one the service was started to allow",
     &Carries<ForbiddenOriginError>,
     {},
     {},
     true},
    {400,
     "the request cannot be read: Content-Type, body, JSON or the record's checks; or it "
     "carries more than one Origin or Host header",
     [](const base::Error& err) {
       return Carries<RequestDecodeError>(err) || Carries<RepeatedHeaderError>(err);
     }},
    {500, "the result failed its checks", [](const base::Error&) { return true; }},
};

// The last row matches every error, so the loop always returns. std::end(kAnswers)[-1] names that
// same catch-all 500 row.
const ErrorHandlerAnswer& AnswerFor(const base::Error& err) {
  for (const ErrorHandlerAnswer& answer : kAnswers)
    if (answer.matches(err)) return answer;
  return std::end(kAnswers)[-1];
}

}  // namespace

std::span<const ErrorHandlerAnswer> ErrorHandlerAnswers() { return kAnswers; }

void AnswerNotFound(HttpResponse& response) {
  response.headers.Set("Content-Type", "text/plain; charset=utf-8");
  response.headers.Set("X-Content-Type-Options", "nosniff");
  response.status = 404;
  response.body = "404 page not found\n";
}

// Only the Allow header is set and the body is emptied, so a 405 goes out with no Content-Type and
// no content.
void AnswerMethodNotAllowed(HttpResponse& response, std::string_view allowed) {
  response.headers.Set("Allow", allowed);
  response.status = 405;
  response.body.clear();
}

// The content type is the bare application/json without a charset, unlike success answers. For
// example, a ServerBusyError meets the 503 row and also gets Retry-After: 1, while a
// ContentTypeError gets 415 with no extra header.
void AnswerError(HttpResponse& response, const base::Error& err) {
  response.headers.Set("Content-Type", "application/json");
  const ErrorHandlerAnswer& answer = AnswerFor(err);
  response.status = answer.status;
  if (!answer.header_name.empty()) response.headers.Set(answer.header_name, answer.header_value);
  response.body = "{\"error_message\":" + QuoteJsonHtmlSafe(err.text()) + "}";
}

}  // namespace imposer::api

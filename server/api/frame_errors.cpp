/*
 * Builds the errors the router raises around an operation. Each function formats the text a reader
 * sees and attaches, through base::Error::WithPayload, a typed payload by which the error handler
 * picks a status. The two decode errors also pass the underlying failure as a cause, so its text
 * appears inside the message and as a chained error.
 */
#include "server/api/frame_errors.hpp"

#include <fmt/format.h>

#include "server/api/literal_quote.hpp"

namespace imposer::api {

// The payload keeps operation_name and operation_id as string_views, so the strings passed in must
// outlive the returned error.
base::Error MakeRequestDecodeError(std::string_view operation_name, std::string_view operation_id,
                                   const base::Error& cause) {
  return base::Error::WithPayload(
      fmt::format("operation {}: decode request: {}", operation_name, cause.text()),
      RequestDecodeError{operation_name, operation_id}, {cause});
}

base::Error MakeContentTypeError(std::string media_type) {
  // The text is formatted before media_type is moved into the payload; swapping these steps would
  // format a moved-from string.
  std::string text = fmt::format("unexpected Content-Type: {}", media_type);
  return base::Error::WithPayload(std::move(text), ContentTypeError{std::move(media_type)});
}

base::Error MakeBodyDecodeError(std::string media_type, const base::Error& cause) {
  std::string text = fmt::format("decode {}: {}", media_type, cause.text());
  return base::Error::WithPayload(std::move(text), BodyDecodeError{std::move(media_type)}, {cause});
}

base::Error MakeBodyTooLargeError(std::uint64_t limit) {
  return base::Error::WithPayload(fmt::format("request body larger than {} bytes", limit),
                                  BodyTooLargeError{limit});
}

base::Error MakeServerBusyError(std::uint64_t limit) {
  return base::Error::WithPayload(
      fmt::format("server busy: request bodies in memory at their limit of {} bytes", limit),
      ServerBusyError{limit});
}

base::Error MakeForbiddenOriginError(std::string_view operation_name, std::string_view origin) {
  return base::Error::WithPayload(
      fmt::format("operation {}: origin {} may not read or write files; allow it with "
                  "-allow-origin",
                  operation_name, QuoteLiteral(origin)),
      ForbiddenOriginError{std::string(origin)});
}

base::Error MakeRepeatedHeaderError(std::string_view name) {
  return base::Error::WithPayload(fmt::format("more than one {} header", name),
                                  RepeatedHeaderError{std::string(name)});
}

}  // namespace imposer::api

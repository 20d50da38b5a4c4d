#pragma once
// The errors the router raises around an operation, and the payloads by which
// its error handler picks a status. Fixed errors are single objects found by
// identity.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/sentinel.hpp"

namespace imposer::api {

// A request without a body, or with a body of zero bytes.
IMPOSER_SENTINEL(ErrBodyRequired, "body required")
// An operation the Handler does not provide; answered with status 501.
IMPOSER_SENTINEL(ErrNotImplemented, "not implemented")

// Payload of "operation %s: decode request: %s"; answered with status 400.
struct RequestDecodeError {
  std::string_view operation_name;
  std::string_view operation_id;
};

// Payload of "unexpected Content-Type: %s"; answered with status 415.
struct ContentTypeError {
  std::string media_type;
};

// Payload of "decode %s: %s".
struct BodyDecodeError {
  std::string media_type;
};

// Payload of a body beyond the server's size limit; answered with status 413.
struct BodyTooLargeError {
  std::uint64_t limit;
};

// Payload of a body refused because the request bodies the server holds in
// memory are at their limit; answered with status 503 and "Retry-After".
struct ServerBusyError {
  std::uint64_t limit;
};

// Payload of a request from a web page whose origin may not use an operation
// that reads or writes files; answered with status 403.
struct ForbiddenOriginError {
  std::string origin;
};

// Payload of "more than one %s header" for a header that a request may carry
// once (Origin, Host); answered with status 400.
struct RepeatedHeaderError {
  std::string name;
};

base::Error MakeRequestDecodeError(std::string_view operation_name, std::string_view operation_id,
                                   const base::Error& cause);
base::Error MakeContentTypeError(std::string media_type);
base::Error MakeBodyDecodeError(std::string media_type, const base::Error& cause);
// "request body larger than %d bytes".
base::Error MakeBodyTooLargeError(std::uint64_t limit);
// "server busy: request bodies in memory at their limit of %d bytes".
base::Error MakeServerBusyError(std::uint64_t limit);
// "operation %s: origin %q may not read or write files; allow it with -allow-origin".
base::Error MakeForbiddenOriginError(std::string_view operation_name, std::string_view origin);
// "more than one %s header".
base::Error MakeRepeatedHeaderError(std::string_view name);

}  // namespace imposer::api

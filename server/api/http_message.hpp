#pragma once
// A plain HTTP request and response, free of any network library: the router
// and the service's outer layers work on these, and the server converts to
// and from the wire.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.hpp"

namespace imposer::api {

// Header fields in order of arrival; names compare case-insensitively and a
// name may occur more than once.
class HttpHeaders {
 public:
  using Entry = std::pair<std::string, std::string>;

  // Adds one more value for `name`.
  void Add(std::string_view name, std::string_view value);
  // Replaces every value of `name` with this one.
  void Set(std::string_view name, std::string_view value);
  void Remove(std::string_view name);

  // The first value of `name`, or "" when it is absent.
  std::string_view Get(std::string_view name) const;
  // Every value of `name`, in order.
  std::vector<std::string_view> Values(std::string_view name) const;

  const std::vector<Entry>& entries() const { return entries_; }
  bool operator==(const HttpHeaders&) const = default;

 private:
  std::vector<Entry> entries_;
};

struct HttpRequest {
  std::string method;  // as sent, case preserved
  std::string target;  // the raw request target, escapes and query included
  HttpHeaders headers;
  // The request announced a body: a Content-Length above zero or a chunked body.
  bool body_announced = false;
  std::string body;
  // Set when the announced body could not be read whole (too large, malformed).
  std::optional<base::Error> body_error;
};

struct HttpResponse {
  int status = 200;
  HttpHeaders headers;
  std::string body;
  // The failure an error answer reports, causes included, for the operator's
  // log; never sent to the client.
  std::optional<base::Error> failure;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace imposer::api

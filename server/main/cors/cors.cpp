#include "server/main/cors/cors.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "server/api/frame_errors.hpp"
#include "server/api/operations.hpp"
#include "server/api/route_path.hpp"

namespace imposer::server_main {
namespace {

constexpr std::string_view kAllowOrigin = "Access-Control-Allow-Origin";
constexpr std::string_view kPreflightVary =
    "Origin, Access-Control-Request-Method, Access-Control-Request-Headers";

bool IsAllowedMethod(std::string_view method) {
  return method == "GET" || method == "POST" || method == "HEAD" || method == "OPTIONS";
}

// Allowed request headers, in ascending order; a name's index is its rank.
constexpr std::array<std::string_view, 3> kAllowedHeaders{"accept", "content-type",
                                                          "x-requested-with"};
constexpr int kMaxEmptyEntries = 16;

bool IsOws(char c) { return c == ' ' || c == '\t'; }

// The name in a list entry; nullopt when more than one space or tab stands on
// either side of it. An entry of at most two spaces or tabs is empty.
std::optional<std::string_view> EntryName(std::string_view entry) {
  std::size_t leading = 0;
  while (leading < entry.size() && IsOws(entry[leading])) ++leading;
  if (leading == entry.size())
    return entry.size() <= 2 ? std::optional<std::string_view>("") : std::nullopt;
  std::size_t trailing = 0;
  while (IsOws(entry[entry.size() - 1 - trailing])) ++trailing;
  if (leading > 1 || trailing > 1) return std::nullopt;
  return entry.substr(leading, entry.size() - leading - trailing);
}

// An OPTIONS request with a non-empty Access-Control-Request-Method.
bool IsPreflight(const api::HttpRequest& request) {
  return request.method == "OPTIONS" &&
         !request.headers.Get("Access-Control-Request-Method").empty();
}

// The operation at the request's path when it uses files, else nullptr.
const api::OperationInfo* FileOperation(const api::HttpRequest& request) {
  const api::OperationInfo* operation = api::RoutedOperation(request.target);
  return operation && operation->uses_files ? operation : nullptr;
}

// `allow_origin` is the Access-Control-Allow-Origin value of an allowed one.
void AnswerPreflight(const api::HttpRequest& request, api::HttpResponse& response,
                     std::string_view allow_origin) {
  response.headers.Add("Vary", kPreflightVary);
  response.status = 204;
  response.body.clear();

  if (request.headers.Get("Origin").empty()) return;
  if (!IsAllowedMethod(request.headers.Get("Access-Control-Request-Method"))) return;
  const std::vector<std::string_view> requested =
      request.headers.Values("Access-Control-Request-Headers");
  if (!RequestedHeadersAllowed(requested)) return;

  response.headers.Set(kAllowOrigin, allow_origin);
  for (std::string_view method : request.headers.Values("Access-Control-Request-Method"))
    response.headers.Add("Access-Control-Allow-Methods", method);
  if (!requested.empty() && !requested.front().empty())
    for (std::string_view headers : requested)
      response.headers.Add("Access-Control-Allow-Headers", headers);
}

// An OPTIONS request that is no preflight, on a path that does not take
// OPTIONS: 204 naming the methods the path takes, where the inner handler
// answered 405 with them in "Allow".
void AnswerOptions(api::HttpResponse& response) {
  const std::string allowed(response.headers.Get("Allow"));
  response.headers.Remove("Allow");
  response.headers.Set("Access-Control-Allow-Methods", allowed);
  response.headers.Set("Access-Control-Allow-Headers", "Content-Type");
  response.status = 204;
  response.body.clear();
}

}  // namespace

bool RequestedHeadersAllowed(std::span<const std::string_view> values) {
  int last_rank = -1;
  int empty_entries = 0;
  for (std::string_view value : values) {
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = value.find(',', start);
      const auto name = EntryName(
          value.substr(start, comma == std::string_view::npos ? value.npos : comma - start));
      if (!name) return false;
      if (name->empty()) {
        if (++empty_entries > kMaxEmptyEntries) return false;
      } else {
        const auto* found = std::find(kAllowedHeaders.begin(), kAllowedHeaders.end(), *name);
        if (found == kAllowedHeaders.end()) return false;
        const int rank = static_cast<int>(found - kAllowedHeaders.begin());
        if (rank <= last_rank) return false;  // out of order or repeated
        last_rank = rank;
      }
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  return true;
}

HttpHandler WithCors(HttpHandler next, OriginPolicy origins, RefusalHandler refuse) {
  return [next = std::move(next), origins = std::move(origins), refuse = std::move(refuse)](
             const api::HttpRequest& request, api::HttpResponse& response) {
    // Which origin a request comes from must not depend on which of two
    // values is read: one is judged, the other would be what a reader sees.
    for (std::string_view name : {"Origin", "Host"})
      if (request.headers.Values(name).size() > 1)
        return refuse(request, response, api::MakeRepeatedHeaderError(name));
    const bool preflight = IsPreflight(request);
    const std::string_view origin = request.headers.Get("Origin");
    // Operations that use files name the one origin they allow, the others any.
    std::string_view allow_origin = "*";
    if (const api::OperationInfo* operation = FileOperation(request);
        operation && !origin.empty()) {
      if (!origins.MayUseFiles(origin, request.headers.Get("Host"))) {
        response.headers.Add("Vary", preflight ? kPreflightVary : "Origin");
        return refuse(request, response, api::MakeForbiddenOriginError(operation->name, origin));
      }
      allow_origin = origin;
    }
    if (preflight) return AnswerPreflight(request, response, allow_origin);
    response.headers.Add("Vary", "Origin");
    if (!origin.empty() && IsAllowedMethod(request.method))
      response.headers.Set(kAllowOrigin, allow_origin);
    next(request, response);
    if (request.method == "OPTIONS" && response.status == 405) AnswerOptions(response);
  };
}

}  // namespace imposer::server_main

#include "server/main/service/failure_log.hpp"

#include <chrono>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "base/error.hpp"
#include "base/log.hpp"
#include "server/api/operations.hpp"
#include "server/api/route_path.hpp"

namespace imposer::server_main {
namespace {

// "operation <Name>" where the path routes to one, else the method and target.
std::string OperationOf(const api::HttpRequest& request) {
  if (const api::OperationInfo* operation = api::RoutedOperation(request.target))
    return fmt::format("operation {}", operation->name);
  return fmt::format("{} {}", request.method, request.target);
}

}  // namespace

HttpHandler WithFailureLog(HttpHandler next, LogSink log) {
  if (!log) log = base::LogLine;
  return [next = std::move(next), log = std::move(log)](const api::HttpRequest& request,
                                                        api::HttpResponse& response) {
    const auto start = std::chrono::steady_clock::now();
    next(request, response);
    // A status that cannot be sent is the server's fault: it goes out as a
    // 500, so it is logged as one.
    if (!IsSendableStatus(response.status)) {
      const base::Error unsendable(fmt::format("status {} cannot be sent", response.status));
      response.failure =
          response.failure ? base::Error::Wrap(unsendable, *response.failure) : unsendable;
      response.status = 500;
    }
    if (response.status != 500) return;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const std::string chain =
        response.failure ? base::ChainText(*response.failure) : "no error recorded";
    // Error texts may hold line breaks (a parser's message); the line keeps them as escapes.
    log(base::OnOneLine(
        fmt::format("{}: 500 after {:.3f} s: {}", OperationOf(request), elapsed.count(), chain)));
  };
}

}  // namespace imposer::server_main

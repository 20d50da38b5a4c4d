/*
 * Wraps a handler so that each call is timed on the steady clock and then counted by routed
 * operation name and the status the inner handler set.
 */
#include "server/main/service/request_metrics.hpp"

#include <chrono>
#include <utility>

#include "server/api/operations.hpp"
#include "server/api/route_path.hpp"

namespace imposer::server_main {

HttpHandler WithRequestMetrics(HttpHandler next, ServiceMetrics& metrics) {
  return [next = std::move(next), &metrics](const api::HttpRequest& request,
                                            api::HttpResponse& response) {
    const auto start = std::chrono::steady_clock::now();
    next(request, response);
    // The route is looked up only after the answer is made; a target that routes to no operation
    // is counted as "none".
    const api::OperationInfo* operation = api::RoutedOperation(request.target);
    metrics.CountRequest(operation ? operation->name : "none", response.status,
                         std::chrono::steady_clock::now() - start);
  };
}

}  // namespace imposer::server_main

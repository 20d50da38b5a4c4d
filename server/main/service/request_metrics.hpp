#pragma once
// Counts every answer in the metrics: by operation (its name, or "none" for
// the documents and unknown paths) and status, with the time from the
// request read whole to the answer made. Outermost, so that it sees the
// status that is sent.
#include "server/main/http/http_handler.hpp"
#include "server/main/metrics/service_metrics.hpp"

namespace imposer::server_main {

// `metrics` must outlive the returned handler.
HttpHandler WithRequestMetrics(HttpHandler next, ServiceMetrics& metrics);

}  // namespace imposer::server_main

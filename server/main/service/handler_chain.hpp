#pragma once
// The handler chain from the outside in: the request metrics (when given),
// the log of failed answers, the CORS layer, the recovery layer, then PDF
// work to a worker process and everything else to the API server.
#include "server/api/server.hpp"
#include "server/main/cors/origin_policy.hpp"
#include "server/main/http/http_handler.hpp"
#include "server/main/metrics/service_metrics.hpp"
#include "server/main/workers/pdf_worker_pool.hpp"

namespace imposer::server_main {

// `server`, `workers` and `metrics` must outlive the returned handler.
// `origins` are those whose web pages may use the operations that read or
// write files. Without `workers`, PDF work runs in this process.
HttpHandler ServerWrappers(const api::Server& server, OriginPolicy origins,
                           PdfWorkerPool* workers = nullptr, ServiceMetrics* metrics = nullptr);

}  // namespace imposer::server_main

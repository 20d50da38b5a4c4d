#pragma once
// The documents the service answers to GET beside its operations: the
// layout preview page at "/", the API's OpenAPI description at
// "/openapi.json" and its reference page at "/docs"; and, when given, its
// health at "/healthz" and its metrics at "/metrics" (Prometheus text).
#include <vector>

#include "server/api/server.hpp"
#include "server/main/metrics/service_metrics.hpp"
#include "server/main/service/health.hpp"

namespace imposer::server_main {

// `health` and `metrics`, when given, must outlive the documents.
std::vector<api::Resource> PublicDocuments(const Health* health = nullptr,
                                           const ServiceMetrics* metrics = nullptr);

}  // namespace imposer::server_main

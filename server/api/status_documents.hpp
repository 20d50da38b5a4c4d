#pragma once
// The service's status documents beside its operations, for load balancers
// and monitoring: its health at /healthz and its metrics at /metrics. Both
// the service and the OpenAPI description take them from here.
#include <array>
#include <string_view>

namespace imposer::api {

inline constexpr std::string_view kHealthPath = "/healthz";
inline constexpr std::string_view kHealthContentType = "application/json";
inline constexpr std::string_view kMetricsPath = "/metrics";
inline constexpr std::string_view kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

// A health answer: {"status":"<value>"} with its HTTP status.
struct HealthState {
  std::string_view value;
  int http_status;
  std::string_view description;
};

inline constexpr HealthState kHealthOk{"ok", 200, "the service takes work"};
inline constexpr HealthState kHealthDraining{
    "draining", 503,
    "a stop signal came: the service answers what it has begun and then exits; send "
    "new work elsewhere"};
inline constexpr HealthState kHealthWorkersFailing{
    "pdf workers cannot start", 503,
    "the last attempt to start a PDF worker failed, so PDF work cannot run"};
inline constexpr std::array<HealthState, 3> kHealthStates{kHealthOk, kHealthDraining,
                                                          kHealthWorkersFailing};

}  // namespace imposer::api

/*
 * Turns the draining flag and the worker pool's start state into the /healthz answer.
 */
#include "server/main/service/health.hpp"

#include <fmt/format.h>

#include "server/api/status_documents.hpp"

namespace imposer::server_main {
namespace {

api::ResourceAnswer AnswerOf(const api::HealthState& state) {
  return {.status = state.http_status, .body = fmt::format(R"({{"status":"{}"}})", state.value)};
}

}  // namespace

api::ResourceAnswer Health::Answer() const {
  // Draining is checked first, so a stopping service reports draining even while its workers
  // cannot start.
  if (draining_) return AnswerOf(api::kHealthDraining);
  if (workers_ && workers_->start_failing()) return AnswerOf(api::kHealthWorkersFailing);
  return AnswerOf(api::kHealthOk);
}

}  // namespace imposer::server_main

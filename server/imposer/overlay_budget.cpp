/*
 * Keeps the process's overlay drawing budget as one atomic count of seconds, starting at the
 * default and read and set with relaxed ordering.
 */
#include "server/imposer/overlay_budget.hpp"

#include <atomic>

namespace imposer {
namespace {

std::atomic<std::chrono::seconds::rep> budget_seconds{kDefaultOverlayRenderingBudget.count()};

}  // namespace

std::chrono::seconds OverlayRenderingBudget() {
  return std::chrono::seconds(budget_seconds.load(std::memory_order_relaxed));
}

void SetOverlayRenderingBudget(std::chrono::seconds budget) {
  budget_seconds.store(budget.count(), std::memory_order_relaxed);
}

}  // namespace imposer

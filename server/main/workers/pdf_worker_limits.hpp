#pragma once
// The bounds of one PDF job, enforced on the worker process that runs it. A
// customer's PDF is untrusted: whatever it makes the PDF library do, the job
// ends within these and the service goes on.
#include <chrono>
#include <cstdint>

#include "server/imposer/overlay_budget.hpp"

namespace imposer::server_main {

struct PdfWorkerLimits {
  // Address space of a worker: the source, every document a job builds and
  // the decoded streams it reads. 8 GiB holds the largest documents the
  // service makes (20000 pages) many times over.
  std::uint64_t memory_bytes = std::uint64_t{8} << 30;
  // Processor time of one job.
  std::chrono::seconds cpu_time{300};
  // Drawing the overlays of one request, all together; the next overlay is
  // not begun after it.
  std::chrono::seconds overlay_time = kDefaultOverlayRenderingBudget;
  // Time of one job from hand-off to answer, waiting included.
  std::chrono::seconds wall_time{600};
  // The stack the job runs on: the PDF library recurses once per level of a
  // page tree or of nested forms.
  std::uint64_t stack_bytes = std::uint64_t{1} << 30;
};

}  // namespace imposer::server_main

/*
 * Keeps every metric in one prometheus-cpp Registry held behind a pimpl. Impl's members are
 * initialised in declaration order, so each builder can Register into the registry declared above
 * it, and the worker-end array can use the family built just before it. Request series carry
 * labels and are found or made through Family::Add on each call. Unlabelled series and the
 * per-cause counters are made once, and references to them are kept so updates skip any lookup.
 * Text serialises a snapshot of everything.
 */
#include "server/main/metrics/service_metrics.hpp"

#include <array>
#include <utility>

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

namespace imposer::server_main {
namespace {

// From a page ordering's microseconds to a PDF job's wall time bound.
prometheus::Histogram::BucketBoundaries SecondsBuckets() {
  // These are the upper bounds in seconds, and +Inf is added after them. The buckets are
  // cumulative, so a 3 ms observation counts in the 0.005 bucket and every bucket above it.
  // Request durations and job waits share these bounds, so a change here alters both.
  return {0.001, 0.005, 0.01, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30, 60, 120, 300, 600};
}

// Position i of this table matches worker_end_by_cause[i]. A cause left out of the table gets no
// counter, and CountWorkerEnd then counts nothing for it.
constexpr std::array<std::pair<WorkerEndCause, const char*>, 5> kCauseLabels{{
    {WorkerEndCause::kCrash, "crash"},
    {WorkerEndCause::kMemory, "memory"},
    {WorkerEndCause::kProcessorTime, "cpu_time"},
    {WorkerEndCause::kWallTime, "wall_time"},
    {WorkerEndCause::kOther, "other"},
}};

}  // namespace

struct ServiceMetrics::Impl {
  // The registry must stay declared first: every member below registers into it while it is being
  // initialised.
  prometheus::Registry registry;
  prometheus::Family<prometheus::Counter>& requests =
      prometheus::BuildCounter()
          .Name("imposer_requests_total")
          .Help(
              "Requests answered, by operation (none: documents, health, metrics, unknown "
              "paths) and status")
          .Register(registry);
  prometheus::Family<prometheus::Histogram>& durations =
      prometheus::BuildHistogram()
          .Name("imposer_request_duration_seconds")
          .Help("Time from the request read whole to the answer made, by operation")
          .Register(registry);
  // Add({}) creates the family's single unlabelled series, and the reference to it stays valid as
  // long as the registry lives.
  prometheus::Gauge& jobs_running = prometheus::BuildGauge()
                                        .Name("imposer_pdf_jobs_running")
                                        .Help("PDF jobs on a worker now")
                                        .Register(registry)
                                        .Add({});
  prometheus::Gauge& jobs_waiting = prometheus::BuildGauge()
                                        .Name("imposer_pdf_jobs_waiting")
                                        .Help("PDF jobs waiting for a free worker now")
                                        .Register(registry)
                                        .Add({});
  prometheus::Histogram& job_wait = prometheus::BuildHistogram()
                                        .Name("imposer_pdf_job_wait_seconds")
                                        .Help("Time a PDF job waited for a worker")
                                        .Register(registry)
                                        .Add({}, SecondsBuckets());
  prometheus::Family<prometheus::Counter>& worker_ends =
      prometheus::BuildCounter()
          .Name("imposer_pdf_worker_restarts_total")
          .Help("PDF workers replaced after their job ended them, by cause")
          .Register(registry);
  // Every cause's series is created up front, so a cause that never happened is still exported
  // with the value 0 and not left out.
  std::array<prometheus::Counter*, kCauseLabels.size()> worker_end_by_cause = [this] {
    std::array<prometheus::Counter*, kCauseLabels.size()> counters{};
    for (std::size_t i = 0; i < kCauseLabels.size(); ++i)
      counters[i] = &worker_ends.Add({{"cause", kCauseLabels[i].second}});
    return counters;
  }();
  prometheus::Counter& cache_hits =
      prometheus::BuildCounter()
          .Name("imposer_imposition_cache_hits_total")
          .Help("Impositions whose files were all found as they were made before")
          .Register(registry)
          .Add({});
  prometheus::Counter& cache_misses = prometheus::BuildCounter()
                                          .Name("imposer_imposition_cache_misses_total")
                                          .Help("Impositions whose files were made")
                                          .Register(registry)
                                          .Add({});
  prometheus::Counter& bytes_written = prometheus::BuildCounter()
                                           .Name("imposer_written_bytes_total")
                                           .Help("Bytes of the files renamed into place")
                                           .Register(registry)
                                           .Add({});
};

ServiceMetrics::ServiceMetrics() : impl_(std::make_unique<Impl>()) {}

ServiceMetrics::~ServiceMetrics() = default;

void ServiceMetrics::CountRequest(std::string_view operation, int status,
                                  std::chrono::duration<double> took) {
  const std::string name(operation);
  // Add returns the series that already has these labels or makes a new one, so the first request
  // with a given operation and status creates its line. The status is written as decimal text, for
  // example "500".
  impl_->requests.Add({{"operation", name}, {"status", std::to_string(status)}}).Increment();
  // Every call passes the same bucket bounds, so a series gets the same buckets whichever request
  // happens to create it.
  impl_->durations.Add({{"operation", name}}, SecondsBuckets()).Observe(took.count());
}

void ServiceMetrics::JobWaiting() { impl_->jobs_waiting.Increment(); }

void ServiceMetrics::JobStarted(std::chrono::duration<double> waited) {
  // Each call must follow a JobWaiting for the same job; otherwise the waiting gauge falls below
  // the number of jobs that are really waiting.
  impl_->jobs_waiting.Decrement();
  impl_->jobs_running.Increment();
  impl_->job_wait.Observe(waited.count());
}

// This pairs with JobStarted; an unmatched call leaves the running gauge too low.
void ServiceMetrics::JobEnded() { impl_->jobs_running.Decrement(); }

void ServiceMetrics::CountWorkerEnd(WorkerEndCause cause) {
  // This is a linear scan of the five-entry table, and the loop increments at most one counter,
  // because each cause appears once.
  for (std::size_t i = 0; i < kCauseLabels.size(); ++i)
    if (kCauseLabels[i].first == cause) impl_->worker_end_by_cause[i]->Increment();
}

void ServiceMetrics::AddWork(const base::WorkTally& tally) {
  // The tally's counts become doubles because Prometheus counters hold doubles. Increment adds the
  // amount given, and a zero amount leaves the counter unchanged.
  impl_->cache_hits.Increment(static_cast<double>(tally.cache_hits));
  impl_->cache_misses.Increment(static_cast<double>(tally.cache_misses));
  impl_->bytes_written.Increment(static_cast<double>(tally.bytes_written));
}

std::string ServiceMetrics::Text() const {
  // Collect takes a snapshot of every family at this moment, so a count made while serialising may
  // or may not appear in the text.
  return prometheus::TextSerializer().Serialize(impl_->registry.Collect());
}

}  // namespace imposer::server_main

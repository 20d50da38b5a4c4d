/*
 * Checks ServiceMetrics only through its text exposition, searching for whole lines. Each expected
 * line is wrapped in newlines, so one series cannot match as the prefix of a longer one. One test
 * follows the job gauges and the wait histogram through waits, starts and ends. The other test
 * checks the labelled request series, worker restarts by cause, and the work totals.
 */
#include "server/main/metrics/service_metrics.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace imposer::server_main {
namespace {

using ::testing::HasSubstr;

// Jobs that wait, run and end leave both gauges at zero; each wait is observed.
TEST(ServiceMetrics, JobGaugesFollowTheJobs) {
  ServiceMetrics metrics;
  metrics.JobWaiting();
  metrics.JobWaiting();
  metrics.JobStarted(std::chrono::milliseconds(20));
  const std::string busy = metrics.Text();
  // Two jobs have waited and one has started, so 2 - 1 = 1 job is still waiting.
  EXPECT_THAT(busy, HasSubstr("\nimposer_pdf_jobs_waiting 1\n"));
  EXPECT_THAT(busy, HasSubstr("\nimposer_pdf_jobs_running 1\n"));
  metrics.JobStarted(std::chrono::milliseconds(0));
  metrics.JobEnded();
  metrics.JobEnded();
  const std::string idle = metrics.Text();
  EXPECT_THAT(idle, HasSubstr("\nimposer_pdf_jobs_waiting 0\n"));
  EXPECT_THAT(idle, HasSubstr("\nimposer_pdf_jobs_running 0\n"));
  // Two waits were observed, 20 ms and 0 ms; only the 0 ms wait is at or under 0.01 s, so that
  // bucket holds 1.
  EXPECT_THAT(idle, HasSubstr("\nimposer_pdf_job_wait_seconds_count 2\n"));
  EXPECT_THAT(idle, HasSubstr("\nimposer_pdf_job_wait_seconds_bucket{le=\"0.01\"} 1\n"));
}

TEST(ServiceMetrics, CountsRequestsByOperationAndStatusAndWorkerEndsByCause) {
  ServiceMetrics metrics;
  metrics.CountRequest("Impose", 200, std::chrono::milliseconds(3));
  metrics.CountRequest("Impose", 200, std::chrono::seconds(2));
  metrics.CountRequest("Impose", 500, std::chrono::seconds(0));
  metrics.CountWorkerEnd(WorkerEndCause::kMemory);
  metrics.CountWorkerEnd(WorkerEndCause::kWallTime);
  metrics.CountWorkerEnd(WorkerEndCause::kWallTime);
  metrics.AddWork({.cache_hits = 2, .cache_misses = 1, .bytes_written = 4096});
  const std::string text = metrics.Text();
  // The durations are 3 ms, 2 s and 0 s: all three count toward _count, but only 3 ms and 0 s fall
  // at or under 1 s, giving 2. Crash reads 0 because its series was created up front.
  for (const char* line : {
           "imposer_requests_total{operation=\"Impose\",status=\"200\"} 2",
           "imposer_requests_total{operation=\"Impose\",status=\"500\"} 1",
           "imposer_request_duration_seconds_count{operation=\"Impose\"} 3",
           "imposer_request_duration_seconds_bucket{operation=\"Impose\",le=\"1\"} 2",
           "imposer_pdf_worker_restarts_total{cause=\"memory\"} 1",
           "imposer_pdf_worker_restarts_total{cause=\"wall_time\"} 2",
           "imposer_pdf_worker_restarts_total{cause=\"crash\"} 0",
           "imposer_imposition_cache_hits_total 2",
           "imposer_imposition_cache_misses_total 1",
           "imposer_written_bytes_total 4096",
       })
    EXPECT_THAT(text, HasSubstr(std::string("\n") + line + "\n"));
}

}  // namespace
}  // namespace imposer::server_main

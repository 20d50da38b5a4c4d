#include "server/main/http/pdf_job_queue.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <string_view>
#include <thread>

namespace imposer::server_main {
namespace {

using ::testing::HasSubstr;

std::string Line(std::string_view name, int value) {
  return "\n" + std::string(name) + " " + std::to_string(value) + "\n";
}

// With its one thread held by a job, a second job waits: the metrics show it
// waiting, then its wait, at least as long as it was seen waiting; what a
// job hands on is handed on once the job no longer counts as running.
TEST(PdfJobQueue, AJobWaitsInTheMetricsWhileTheThreadsAreBusy) {
  ServiceMetrics metrics;
  std::promise<void> release_first;
  std::promise<void> first_running;
  std::promise<std::string> first_handed_on;
  std::promise<std::string> second_handed_on;
  std::chrono::steady_clock::time_point seen_waiting, released;
  {
    PdfJobQueue queue(1, &metrics);
    queue.Post(
        [&] {
          first_running.set_value();
          release_first.get_future().wait();
        },
        [&] { first_handed_on.set_value(metrics.Text()); });
    first_running.get_future().wait();
    queue.Post([] {}, [&] { second_handed_on.set_value(metrics.Text()); });
    seen_waiting = std::chrono::steady_clock::now();
    const std::string busy = metrics.Text();
    EXPECT_THAT(busy, HasSubstr(Line("imposer_pdf_jobs_waiting", 1)));
    EXPECT_THAT(busy, HasSubstr(Line("imposer_pdf_jobs_running", 1)));
    EXPECT_THAT(busy, HasSubstr(Line("imposer_pdf_job_wait_seconds_count", 1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    released = std::chrono::steady_clock::now();
    release_first.set_value();
    EXPECT_THAT(first_handed_on.get_future().get(), HasSubstr(Line("imposer_pdf_jobs_running", 0)));
    EXPECT_THAT(second_handed_on.get_future().get(),
                HasSubstr(Line("imposer_pdf_jobs_running", 0)));
  }
  const std::string idle = metrics.Text();
  EXPECT_THAT(idle, HasSubstr(Line("imposer_pdf_jobs_waiting", 0)));
  EXPECT_THAT(idle, HasSubstr(Line("imposer_pdf_job_wait_seconds_count", 2)));
  const std::string sum = "\nimposer_pdf_job_wait_seconds_sum ";
  const std::size_t at = idle.find(sum);
  ASSERT_NE(at, std::string::npos) << idle;
  EXPECT_GE(std::stod(idle.substr(at + sum.size())),
            std::chrono::duration<double>(released - seen_waiting).count());
}

}  // namespace
}  // namespace imposer::server_main

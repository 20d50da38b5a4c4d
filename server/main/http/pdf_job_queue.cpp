/*
 * Runs PDF jobs on a fixed thread pool and reports each job's wait and run to ServiceMetrics when
 * metrics are given. Post wraps each job with a JobInMetrics created at posting time. On a pool
 * thread the job is marked started and run, its metrics entry is destroyed, and then `then` runs.
 * Close stops and joins the pool, and the destructor calls Close as well.
 */
#include "server/main/http/pdf_job_queue.hpp"

#include <chrono>
#include <utility>

#include <boost/asio/post.hpp>

namespace imposer::server_main {
namespace {

// A job's place in the metrics: waiting from construction, running from
// Started, gone at destruction (a job dropped unbegun ends its wait there).
class JobInMetrics {
 public:
  explicit JobInMetrics(ServiceMetrics* metrics) : metrics_(metrics) {
    if (metrics_) metrics_->JobWaiting();
  }
  // The moved-from object is left with a null pointer, so among the copies that moves leave
  // behind, only one reports the job's end.
  JobInMetrics(JobInMetrics&& other) noexcept
      : metrics_(std::exchange(other.metrics_, nullptr)),
        since_(other.since_),
        started_(other.started_) {}
  JobInMetrics& operator=(JobInMetrics&&) = delete;
  // An entry destroyed before it started reports its wait as started and then ended, so the
  // JobWaiting from its construction is still matched.
  ~JobInMetrics() {
    if (!metrics_) return;
    if (!started_) Started();
    metrics_->JobEnded();
  }

  void Started() {
    if (metrics_) metrics_->JobStarted(std::chrono::steady_clock::now() - since_);
    started_ = true;
  }

 private:
  ServiceMetrics* metrics_;
  std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
  bool started_ = false;
};

}  // namespace

PdfJobQueue::PdfJobQueue(std::size_t threads, ServiceMetrics* metrics)
    : threads_(threads), metrics_(metrics) {}

PdfJobQueue::~PdfJobQueue() { Close(); }

void PdfJobQueue::Post(std::function<void()> job, std::function<void()> then) {
  boost::asio::post(threads_, [job = std::move(job), then = std::move(then),
                               place = JobInMetrics(metrics_)]() mutable {
    {
      // Moved into a local so that the job's end is reported as soon as job returns, before then
      // runs.
      JobInMetrics running = std::move(place);
      running.Started();
      job();
    }
    then();
  });
}

void PdfJobQueue::Close() {
  // stop makes the pool's threads return as soon as they can, and join waits for them.
  threads_.stop();
  threads_.join();
}

}  // namespace imposer::server_main

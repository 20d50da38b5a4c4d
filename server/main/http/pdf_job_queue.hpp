#pragma once
// The queue in front of the PDF workers. In the server there is one thread
// per worker, each handing its job to a worker and waiting for the answer,
// so a job waits here, for a thread, exactly as long as it waits for a
// worker: this is where the jobs' waits and the jobs waiting and running are
// counted.
#include <cstddef>
#include <functional>

#include <boost/asio/thread_pool.hpp>

#include "server/main/metrics/service_metrics.hpp"

namespace imposer::server_main {

class PdfJobQueue {
 public:
  // `threads` run the jobs; `metrics`, when given, must outlive the queue.
  PdfJobQueue(std::size_t threads, ServiceMetrics* metrics);
  // Closes the queue.
  ~PdfJobQueue();
  PdfJobQueue(const PdfJobQueue&) = delete;
  PdfJobQueue& operator=(const PdfJobQueue&) = delete;

  // Runs `job` on the first of the threads to be free, then, on the same
  // thread, `then`, which hands the job's result on: by then the job is no
  // longer counted, so whoever it answers sees the metrics without it.
  void Post(std::function<void()> job, std::function<void()> then);

  // Drops the jobs not yet begun and waits for those running.
  void Close();

 private:
  boost::asio::thread_pool threads_;
  ServiceMetrics* const metrics_;
};

}  // namespace imposer::server_main

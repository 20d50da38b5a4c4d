#pragma once
// The service's metrics, served at /metrics in the Prometheus text format:
// requests by operation and status and their durations, the PDF jobs running
// and waiting for a worker and how long they waited, worker restarts by
// cause, and what the jobs did (imposition cache hits and misses, bytes
// written). Every method is safe from any thread; a labelled series is
// found under a lock, the rest are atomic operations. Nothing is kept per
// request.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "base/work_tally.hpp"

namespace imposer::server_main {

// Why a PDF worker was replaced.
enum class WorkerEndCause { kCrash, kMemory, kProcessorTime, kWallTime, kOther };

class ServiceMetrics {
 public:
  ServiceMetrics();
  ~ServiceMetrics();
  ServiceMetrics(const ServiceMetrics&) = delete;
  ServiceMetrics& operator=(const ServiceMetrics&) = delete;

  // `operation` is an operation's name, or "none" for every other path.
  void CountRequest(std::string_view operation, int status, std::chrono::duration<double> took);

  // A PDF job asks for a worker, gets one after `waited`, and ends.
  void JobWaiting();
  void JobStarted(std::chrono::duration<double> waited);
  void JobEnded();

  void CountWorkerEnd(WorkerEndCause cause);
  void AddWork(const base::WorkTally& tally);

  // The Prometheus text exposition of every metric.
  std::string Text() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace imposer::server_main

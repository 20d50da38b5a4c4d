#pragma once
// PDF work runs in worker processes, one job at a time each: a job that
// crashes, exhausts its memory or runs past its time ends its worker, never
// the service. Workers are started with exec from the service's own
// executable (a fresh process, not a fork of the threaded server), kept for
// later jobs, and replaced when they end; they end with the server.
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "base/file_io.hpp"
#include "base/sentinel.hpp"
#include "server/api/http_message.hpp"
#include "server/main/metrics/service_metrics.hpp"
#include "server/main/workers/pdf_worker_limits.hpp"

namespace imposer::server_main {

// "pdf worker ended": a job's worker ended before answering; the cause says how.
IMPOSER_SENTINEL(ErrPdfWorkerEnded, "pdf worker ended")

class PdfWorkerPool {
 public:
  // Up to `size` workers run `executable` --pdf-worker with the limits. The
  // workers' ends and the work the jobs report are counted in `metrics`,
  // when given, which must outlive the pool. The jobs and their waits are
  // counted where they queue (PdfJobQueue): the server calls Serve from one
  // thread per worker, so a call finds a worker at once.
  PdfWorkerPool(std::string executable, std::size_t size, PdfWorkerLimits limits,
                ServiceMetrics* metrics = nullptr);
  PdfWorkerPool(const PdfWorkerPool&) = delete;
  PdfWorkerPool& operator=(const PdfWorkerPool&) = delete;
  // Ends every worker.
  ~PdfWorkerPool();

  // Runs `request` on an idle worker, waiting for one when all are busy, and
  // gives its answer. A worker that ends before answering, or runs past the
  // wall time (it is then killed), gives an error wrapping ErrPdfWorkerEnded.
  base::Result<api::HttpResponse> Serve(const api::HttpRequest& request);

  // Whether the last attempt to start a worker failed (none succeeded since).
  bool start_failing() const { return start_failing_; }

 private:
  struct Worker {
    pid_t pid = -1;
    base::UniqueFd channel;
  };

  base::Result<Worker> Acquire();
  void Release(Worker worker);
  // The worker is ended if it still runs, reaped, and its slot freed; the
  // error says why (`why`, else how it ended) and keeps `cause`, the failure
  // that made the job give up on the worker, in its chain. The end is counted
  // by its cause (`why_cause` with `why`).
  base::Error End(Worker& worker, const base::Error& cause, std::string_view why = "",
                  WorkerEndCause why_cause = WorkerEndCause::kOther);
  base::Result<Worker> Spawn() const;

  const std::string executable_;
  const std::size_t size_;
  const PdfWorkerLimits limits_;
  ServiceMetrics* const metrics_;
  std::mutex mutex_;
  std::condition_variable idle_changed_;
  std::vector<Worker> idle_;
  std::size_t running_ = 0;  // idle and busy
  std::atomic<bool> start_failing_ = false;
};

}  // namespace imposer::server_main

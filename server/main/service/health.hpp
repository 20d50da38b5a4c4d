#pragma once
// The service's health as a load balancer asks for it at /healthz
// (status_documents.hpp): ok while it takes work; draining, with 503, once a
// stop signal came (it finishes what it has begun and takes nothing new);
// "pdf workers cannot start", with 503, while the last attempt to start a
// PDF worker failed. Reading it takes two atomic loads.
#include <atomic>

#include "server/api/server.hpp"
#include "server/main/workers/pdf_worker_pool.hpp"

namespace imposer::server_main {

class Health {
 public:
  // `workers`, when given, must outlive this.
  explicit Health(const PdfWorkerPool* workers = nullptr) : workers_(workers) {}

  void BeginDraining() { draining_ = true; }
  api::ResourceAnswer Answer() const;

 private:
  const PdfWorkerPool* workers_;
  std::atomic<bool> draining_ = false;
};

}  // namespace imposer::server_main

#include "base/alongside_job.hpp"

namespace imposer::base {
namespace {

thread_local JobsSideWork* current = nullptr;

}  // namespace

JobsSideWork::JobsSideWork() : outer_(current) { current = this; }

JobsSideWork::~JobsSideWork() {
  threads_.clear();  // each waits for its work to end
  current = outer_;
}

void RunAlongsideJob(std::function<void()> work) {
  if (current)
    if (auto thread = SideThread::Start(work)) {
      current->threads_.push_back(std::move(*thread));
      return;
    }
  work();
}

}  // namespace imposer::base

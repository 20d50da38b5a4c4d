#pragma once
// Work that a job starts and need not wait for, but that must be over before
// the job answers: removing a replaced file, whose blocks take a while to
// free, while the job goes on making the next one.
#include <functional>
#include <optional>
#include <vector>

#include "base/side_thread.hpp"

namespace imposer::base {

// The work started by RunAlongsideJob on this thread while it lives, waited
// for when it ends. One per thread at a time: a job's loop makes one for each
// job and ends it before the answer is sent.
class JobsSideWork {
 public:
  JobsSideWork();
  ~JobsSideWork();
  JobsSideWork(const JobsSideWork&) = delete;
  JobsSideWork& operator=(const JobsSideWork&) = delete;

 private:
  friend void RunAlongsideJob(std::function<void()> work);
  std::vector<SideThread> threads_;
  JobsSideWork* outer_;
};

// Runs `work` on a thread of its own, waited for by this thread's
// JobsSideWork; here and now when there is none, or no thread to be had.
void RunAlongsideJob(std::function<void()> work);

}  // namespace imposer::base

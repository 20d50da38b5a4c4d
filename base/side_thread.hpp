#pragma once
// A thread for part of a job, with as large a stack as the job's own thread:
// documents that make the job's thread recurse deeply do the same on it.
#include <pthread.h>

#include <functional>
#include <memory>
#include <optional>

namespace imposer::base {

class SideThread {
 public:
  // Starts `work` on a new thread whose stack is as large as the calling
  // thread's; none when no thread can be started.
  static std::optional<SideThread> Start(std::function<void()> work);

  SideThread(SideThread&& other) noexcept;
  SideThread& operator=(SideThread&&) = delete;
  SideThread(const SideThread&) = delete;
  ~SideThread();  // waits for the work to end

 private:
  SideThread(pthread_t thread, std::unique_ptr<std::function<void()>> work);
  pthread_t thread_{};
  std::unique_ptr<std::function<void()>> work_;  // lives until the thread has ended
  bool joinable_ = false;
};

}  // namespace imposer::base

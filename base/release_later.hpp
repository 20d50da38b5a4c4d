#pragma once
// Objects whose destruction takes long, such as a parsed document of many
// thousands of objects, kept until the job that made them has answered: the
// client does not wait while their memory is given back.
#include <memory>
#include <utility>
#include <vector>

namespace imposer::base {

// The objects handed to ReleaseLater on this thread while it lives, dropped
// in the order given when it ends or at ReleaseNow. One per thread at a time:
// a job's loop makes one for each job and ends it once the answer is sent.
class DeferredReleases {
 public:
  DeferredReleases();
  ~DeferredReleases();
  DeferredReleases(const DeferredReleases&) = delete;
  DeferredReleases& operator=(const DeferredReleases&) = delete;

  void ReleaseNow();

 private:
  friend void HoldUntilReleased(std::shared_ptr<void> held);
  std::vector<std::shared_ptr<void>> held_;
  DeferredReleases* outer_;
};

// Keeps `held` in this thread's DeferredReleases; drops it at once when the
// thread has none.
void HoldUntilReleased(std::shared_ptr<void> held);

// Takes `value` and destroys it when this thread's DeferredReleases ends,
// or here and now when there is none.
template <typename T>
void ReleaseLater(T value) {
  HoldUntilReleased(std::make_shared<T>(std::move(value)));
}

}  // namespace imposer::base

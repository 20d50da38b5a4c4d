/*
 * Starts a pthread that runs a heap-held std::function with a stack as large as the caller's. The
 * SideThread that owns it joins the thread when destroyed, and a move hands that duty over.
 */
#include "base/side_thread.hpp"

namespace imposer::base {
namespace {

// The pthread entry point; its argument is the function that work_ keeps alive until the join.
void* Run(void* work) {
  (*static_cast<std::function<void()>*>(work))();
  return nullptr;
}

// The stack size of the calling thread; 0 when it cannot be told.
std::size_t OwnStackSize() {
  pthread_attr_t attributes;
  // If pthread_getattr_np fails, the result 0 makes Start keep the default stack size.
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  std::size_t size = 0;
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return size;
}

}  // namespace

std::optional<SideThread> SideThread::Start(std::function<void()> work) {
  // Kept on the heap so its address stays fixed while the owning SideThread is moved.
  auto held = std::make_unique<std::function<void()>>(std::move(work));
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (const std::size_t size = OwnStackSize(); size > 0)
    pthread_attr_setstacksize(&attributes, size);
  pthread_t thread;
  const int started = pthread_create(&thread, &attributes, Run, held.get());
  pthread_attr_destroy(&attributes);
  // On failure, held is freed here and the work never runs; RunAlongsideJob then runs it on the
  // calling thread.
  if (started != 0) return std::nullopt;
  return SideThread(thread, std::move(held));
}

SideThread::SideThread(pthread_t thread, std::unique_ptr<std::function<void()>> work)
    : thread_(thread), work_(std::move(work)), joinable_(true) {}

SideThread::SideThread(SideThread&& other) noexcept
    : thread_(other.thread_), work_(std::move(other.work_)), joinable_(other.joinable_) {
  // Only one object may join the thread, so the moved-from one skips pthread_join in its
  // destructor.
  other.joinable_ = false;
}

SideThread::~SideThread() {
  // Members are destroyed after this join, so the function outlives the thread that calls it.
  if (joinable_) pthread_join(thread_, nullptr);
}

}  // namespace imposer::base

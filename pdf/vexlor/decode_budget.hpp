#pragma once
// Bounds on the stream data the library decodes. A few kilobytes of nested
// Flate can inflate to gigabytes; content streams are decoded only to be read
// or rewritten, and no real page comes near these bounds.
#include <atomic>
#include <cstdint>
#include <memory>

namespace imposer::vexlor {

// One stream's decoded data: past it the decoding stops with "vexlor: stream
// data decodes to more than 134217728 bytes".
inline constexpr std::uint64_t kMaxDecodedStreamBytes = std::uint64_t{128} << 20;

// What one job may decode in all (see DecodeBudget).
inline constexpr std::uint64_t kMaxDecodedJobBytes = std::uint64_t{2} << 30;

// All stream data decoded on this thread while the scope lives, as for one
// job: past `limit_bytes` the decoding stops with "vexlor: stream data
// decodes to more than <limit> bytes in all". Scopes do not nest.
class DecodeBudget {
 public:
  // What a job's budget has left, shared by the threads that work on the job.
  struct Shared {
    std::shared_ptr<std::atomic<std::uint64_t>> used;
    std::uint64_t limit = 0;
  };

  explicit DecodeBudget(std::uint64_t limit_bytes);
  // Draws on `shared` (Current() of the job's thread) from this thread too;
  // without a budget there, this thread decodes without one as well.
  explicit DecodeBudget(const Shared& shared);
  DecodeBudget(const DecodeBudget&) = delete;
  DecodeBudget& operator=(const DecodeBudget&) = delete;
  ~DecodeBudget();

  // This thread's budget, for another thread of the same job.
  static Shared Current();
};

}  // namespace imposer::vexlor

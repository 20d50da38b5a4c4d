#pragma once
// Bounds on the stream data the library decodes. A few kilobytes of nested
// Flate can inflate to gigabytes; content streams are decoded only to be read
// or rewritten, and no real page comes near these bounds.
#include <cstdint>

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
  explicit DecodeBudget(std::uint64_t limit_bytes);
  DecodeBudget(const DecodeBudget&) = delete;
  DecodeBudget& operator=(const DecodeBudget&) = delete;
  ~DecodeBudget();
};

}  // namespace imposer::vexlor

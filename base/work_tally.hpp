#pragma once
// What this process's file work has done since it was last asked: outputs
// found made before (cache hits) or made anew (misses), and bytes written
// into place. PDF workers hand their tally back with each answer, so the
// serving process can report the work of all of them.
#include <cstdint>

namespace imposer::base {

struct WorkTally {
  std::uint64_t cache_hits = 0;
  std::uint64_t cache_misses = 0;
  std::uint64_t bytes_written = 0;
  bool operator==(const WorkTally&) const = default;
};

// Safe from any thread.
void CountCacheLookup(bool hit);
void CountBytesWritten(std::uint64_t bytes);

// The counts since the last call, which start again from zero.
WorkTally TakeWorkTally();

}  // namespace imposer::base

/*
 * Keeps the three counts in process-wide atomics: the count functions add to them, and
 * TakeWorkTally swaps each one back to zero.
 */
#include "base/work_tally.hpp"

#include <atomic>

namespace imposer::base {
namespace {

std::atomic<std::uint64_t> cache_hits{0};
std::atomic<std::uint64_t> cache_misses{0};
std::atomic<std::uint64_t> bytes_written{0};

}  // namespace

void CountCacheLookup(bool hit) { (hit ? cache_hits : cache_misses).fetch_add(1); }

void CountBytesWritten(std::uint64_t bytes) { bytes_written.fetch_add(bytes); }

// Each counter is exchanged separately, so a count arriving mid-take falls into this tally or the
// next one.
WorkTally TakeWorkTally() {
  return {.cache_hits = cache_hits.exchange(0),
          .cache_misses = cache_misses.exchange(0),
          .bytes_written = bytes_written.exchange(0)};
}

}  // namespace imposer::base

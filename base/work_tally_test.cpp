/*
 * Checks that a take returns exactly the counts since the previous take and leaves zeros behind.
 */
#include "base/work_tally.hpp"

#include <gtest/gtest.h>

namespace imposer::base {
namespace {

TEST(WorkTally, TakingGivesTheCountsSinceTheLastTakeAndStartsAgain) {
  (void)TakeWorkTally();
  // The take just before drops counts left by earlier tests in the same process.
  CountCacheLookup(true);
  CountCacheLookup(false);
  CountCacheLookup(false);
  CountBytesWritten(100);
  CountBytesWritten(23);
  EXPECT_EQ(TakeWorkTally(), (WorkTally{.cache_hits = 1, .cache_misses = 2, .bytes_written = 123}));
  EXPECT_EQ(TakeWorkTally(), WorkTally{});
}

}  // namespace
}  // namespace imposer::base

/*
 * Checks that ReleaseLater holds values until the DeferredReleases scope ends or ReleaseNow runs,
 * drops them in the order given, and destroys them at once when there is no scope.
 */
#include "base/release_later.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace imposer::base {
namespace {

// Notes its destruction in a shared log.
struct Probe {
  std::vector<std::string>* log;
  std::string name;
  Probe(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  // A move clears the source's log pointer, so the temporary passed to ReleaseLater logs nothing;
  // each name is logged once, when the held copy dies.
  Probe(Probe&& other) noexcept : log(other.log), name(std::move(other.name)) {
    other.log = nullptr;
  }
  ~Probe() {
    if (log) log->push_back(name);
  }
};

TEST(ReleaseLater, HeldUntilTheJobsReleasesEndInTheOrderGiven) {
  std::vector<std::string> log;
  {
    DeferredReleases releases;
    ReleaseLater(Probe(&log, "first"));
    ReleaseLater(Probe(&log, "second"));
    EXPECT_TRUE(log.empty()) << "nothing is dropped before the job has answered";
  }
  // The scope's destructor ran at the closing brace and dropped first, then second.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST(ReleaseLater, ReleaseNowDropsWhatIsHeldAndTheScopeGoesOn) {
  std::vector<std::string> log;
  DeferredReleases releases;
  ReleaseLater(Probe(&log, "a"));
  releases.ReleaseNow();
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  ReleaseLater(Probe(&log, "b"));
  // The scope keeps collecting after ReleaseNow; b stays held until releases ends with the test.
  EXPECT_EQ(log.size(), 1u);
}

TEST(ReleaseLater, WithoutReleasesTheValueIsDroppedAtOnce) {
  std::vector<std::string> log;
  ReleaseLater(Probe(&log, "now"));
  EXPECT_EQ(log, (std::vector<std::string>{"now"}));
}

}  // namespace
}  // namespace imposer::base

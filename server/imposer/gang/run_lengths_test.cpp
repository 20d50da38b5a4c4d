#include "server/imposer/gang/run_lengths.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace imposer::gang {
namespace {

TEST(ShortestAloneRun, TakesTheMostCopiesTheCapAllows) {
  struct Case {
    std::int64_t needed, allowed, most;
    AloneRun run;
  };
  const Case cases[] = {
      {1000, kNoCap, 23, {23, 44}},  // 44 sheets of 23 make 1012
      {100, kNoCap, 23, {20, 5}},    // 5 sheets suffice: 20 copies make exactly 100
      {1000, 1000, 23, {20, 50}},    // no overs: 23 x 44 breaks the cap; 20 x 50 does not
      {1009, 1009, 23, {1, 1009}},   // a prime without overs: one copy a sheet
      {1009, 1059, 23, {23, 44}},    // 5 % overs: 1012 is allowed
      {1'000'000'000, kNoCap, 29, {29, 34'482'759}},
      {7, kNoCap, 1, {1, 7}},
  };
  for (const Case& c : cases) {
    const AloneRun run = ShortestAloneRun(c.needed, c.allowed, c.most);
    EXPECT_EQ(run.copies, c.run.copies) << c.needed << " of at most " << c.allowed;
    EXPECT_EQ(run.sheets, c.run.sheets) << c.needed << " of at most " << c.allowed;
  }
}

TEST(RunLengths, ShortenToTheLeastAndLengthenWithinTheCaps) {
  // Two layouts: the first holds 2 of item 0 and 1 of item 1, the second 3 of item 1.
  const std::vector<std::vector<std::int64_t>> copies = {{2, 1}, {0, 3}};
  const std::vector<std::int64_t> quantity = {100, 400};
  const std::vector<std::int64_t> loose = {kNoCap, kNoCap};
  const RunProblem problem{copies, quantity, loose};

  std::vector<std::int64_t> runs = {80, 200};
  ShortenRuns(problem, runs);
  EXPECT_EQ(runs, (std::vector<std::int64_t>{50, 117}));  // 100 of item 0; 50 + 351 of item 1
  EXPECT_EQ(Produced(problem, runs), (std::vector<std::int64_t>{100, 401}));

  // Without the second layout, the first runs long enough for item 1: 400
  // sheets make 800 of item 0, within no cap but beyond one of 10 %.
  const std::vector<std::vector<std::int64_t>> first = {{2, 1}};
  std::vector<std::int64_t> alone = {50};
  EXPECT_TRUE(LengthenRuns({first, quantity, loose}, alone));
  EXPECT_EQ(alone, (std::vector<std::int64_t>{400}));
  const std::vector<std::int64_t> capped = {110, 440};
  alone = {50};
  EXPECT_FALSE(LengthenRuns({first, quantity, capped}, alone));
}

TEST(RunLengths, DropALayoutWhenTheOthersMakeItsItemsForLess) {
  // Both layouts: 95 + 53 sheets. The first alone: 200 sheets, the second's
  // layout cost saved.
  const std::vector<std::vector<std::int64_t>> copies = {{2, 2}, {4, 0}};
  const std::vector<std::int64_t> quantity = {400, 190};
  struct Case {
    std::vector<std::int64_t> allowed;
    double layout_cost;
    std::vector<std::int64_t> runs;
  };
  const Case cases[] = {
      {{kNoCap, kNoCap}, 60, {200, 0}},  // 260 rather than 268
      {{kNoCap, kNoCap}, 50, {95, 53}},  // 248 rather than 250
      {{kNoCap, 199}, 60, {95, 53}},     // 400 of item 1 would break its cap
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheapestRuns({copies, quantity, c.allowed}, {150, 150}, c.layout_cost), c.runs)
        << c.layout_cost;
}

}  // namespace
}  // namespace imposer::gang

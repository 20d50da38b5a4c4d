// The plan checks must find what they look for: each broken layout here is
// found out by the check named for its fault.
#include "testing/server/gang_checks.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace imposer::gang {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Every placement names item 0, the only item each check is given; the box is the trim as placed.
Placement At(double x, double y, double width, double height) {
  return {.item = 0, .trim = {x, y, width, height}};
}

TEST(GangChecks, FindTrimsOutOfPlaceTooCloseOrOfTheWrongSize) {
  const Item item{.id = "a", .trim = {20, 10}, .quantity = 1};
  const Space space{.trims = {5, 5, 90, 90}, .spacing = 4};
  struct Case {
    std::vector<Placement> placements;
    std::string problem;  // empty: none
  };
  // Turned, 10x20 matches the 20x10 item; it starts at 53, exactly 4 (the spacing) right of the
  // trim ending at 49.
  Placement turned = At(53, 5, 10, 20);
  turned.rotated = true;
  // The trims start at 5, so 28 leaves a 3 gap after 25, x 4 lies left of the space, and an
  // unturned 10x20 has the wrong size.
  const Case cases[] = {
      {{At(5, 5, 20, 10), At(29, 5, 20, 10), turned}, ""},
      {{At(5, 5, 20, 10), At(28, 5, 20, 10)}, "3.000mm apart, less than 4.000mm"},
      {{At(4, 5, 20, 10)}, "lies outside the trims' space"},
      {{At(5, 5, 10, 20)}, "is not 20.000x10.000mm"},
  };
  for (const Case& c : cases) {
    const auto problems = testing::PlacementProblems({.run_length = 1, .placements = c.placements},
                                                     {&item, 1}, space);
    if (c.problem.empty())
      EXPECT_THAT(problems, IsEmpty());
    else
      EXPECT_THAT(problems, ::testing::Contains(HasSubstr(c.problem)));
  }
}

TEST(GangChecks, TellAGuillotinePatternFromAPinwheel) {
  const Box piece{0, 0, 30, 30};
  // A full-width strip below, then two boxes split at x 10: one cut across at y 10, then one up.
  const std::vector<Box> rows = {{0, 0, 30, 10}, {0, 10, 10, 20}, {10, 10, 20, 20}};
  EXPECT_THAT(testing::GuillotineProblems(rows, piece), IsEmpty());
  // Four pieces turning round a middle one: every straight line crosses one.
  const std::vector<Box> pinwheel = {
      {0, 0, 20, 10}, {20, 0, 10, 20}, {10, 20, 20, 10}, {0, 10, 10, 20}, {10, 10, 10, 10}};
  // Exactly one problem is expected, not one per trim.
  EXPECT_THAT(testing::GuillotineProblems(pinwheel, piece),
              ::testing::ElementsAre(HasSubstr("no straight cut separates the trims")));
}

TEST(GangChecks, MakeTheCutsAndFindWhatTheyLeave) {
  const Box sheet{0, 0, 50, 30};
  Layout layout{.run_length = 1, .placements = {At(0, 0, 20, 30), At(30, 0, 20, 30)}};
  struct Case {
    std::vector<Cut> cuts;
    std::string problem;
  };
  // Trims lie at x 0-20 and 30-50. A cut at 20 then at 30 frees both; 25 falls in the gap, then
  // each half is cut at its trim's edge; 10 crosses the first trim; the cut piece {0,0,20,30} does
  // not exist before the sheet is cut; y 0 lies on the sheet's edge.
  const Case cases[] = {
      {{{sheet, true, 20}, {{20, 0, 30, 30}, true, 30}}, ""},
      {{{sheet, true, 20}}, "the cuts leave trim 20.000x30.000mm at (30.000, 0.000) in no piece"},
      {{{sheet, true, 25}, {{0, 0, 25, 30}, true, 20}, {{25, 0, 25, 30}, true, 30}}, ""},
      {{{sheet, true, 10}}, "runs through trim"},
      {{{{0, 0, 20, 30}, true, 10}}, "which is no piece"},
      {{{sheet, false, 0}}, "does not cross"},
  };
  for (const Case& c : cases) {
    // The same layout serves every case; only its cuts change.
    layout.cuts = c.cuts;
    const auto problems = testing::CutProblems(layout, sheet);
    if (c.problem.empty())
      EXPECT_THAT(problems, IsEmpty());
    else
      EXPECT_THAT(problems, ::testing::Contains(HasSubstr(c.problem)));
  }
}

}  // namespace
}  // namespace imposer::gang

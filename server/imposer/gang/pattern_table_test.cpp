#include "server/imposer/gang/pattern_table.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "testing/server/gang_checks.hpp"

namespace imposer::gang {
namespace {

// The most pieces of a x b (turned to b x a when `rotate`) that guillotine
// cuts fit in a box of width x height, all whole millimetres: every cut at
// every millimetre, which the table's raster must match.
std::int64_t ExactGuillotineCount(int a, int b, int width, int height, bool rotate) {
  std::vector<std::int64_t> best(static_cast<std::size_t>((width + 1) * (height + 1)));
  const auto at = [&](int x, int y) -> std::int64_t& {
    return best[static_cast<std::size_t>(x * (height + 1) + y)];
  };
  for (int x = 0; x <= width; ++x)
    for (int y = 0; y <= height; ++y) {
      std::int64_t most = (a <= x && b <= y) || (rotate && b <= x && a <= y) ? 1 : 0;
      for (int cut = 1; cut < x; ++cut) most = std::max(most, at(cut, y) + at(x - cut, y));
      for (int cut = 1; cut < y; ++cut) most = std::max(most, at(x, cut) + at(x, y - cut));
      at(x, y) = most;
    }
  return at(width, height);
}

struct Case {
  api::Size trim;
  double spacing;
  api::Size room;  // in cells: the trims' space plus the spacing
  bool rotate;
  std::optional<std::int64_t> known;  // the count known from elsewhere
};

TEST(PatternTable, CountsTheBestGuillotinePatternOfOneItem) {
  const Case cases[] = {
      // A card with 3 mm bleed on 320 x 450 (no marks: a border of the bleed,
      // trims 6 mm apart): 23, where a plain grid fits 21.
      {{85, 55}, 6, {320, 450}, true, 23},
      {{85, 55}, 0, {320, 450}, true, 29},   // no bleed: 29, a grid 25
      {{85, 55}, 6, {320, 450}, false, 21},  // upright only: the grid
      {{85, 55}, 0, {320, 450}, false, 24},
      {{50, 50}, 4, {450, 640}, true, std::nullopt},
      {{105, 148}, 6, {450, 640}, true, std::nullopt},
      {{99, 210}, 4, {450, 320}, true, std::nullopt},
      {{148, 210}, 6, {320, 450}, true, std::nullopt},
      {{148, 210}, 6, {200, 150}, true, 0},  // fits in neither orientation
      {{31, 17}, 2, {230, 190}, true, std::nullopt},
      {{31, 17}, 2, {230, 190}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.trim.String() << " spacing " << c.spacing << " in "
                                      << c.room.String() << (c.rotate ? "" : " upright"));
    const PatternTable table(c.trim, c.spacing, c.room, c.rotate);
    const auto cell = [&](double side) { return static_cast<int>(side + c.spacing); };
    const std::int64_t exact = ExactGuillotineCount(cell(c.trim.width), cell(c.trim.height),
                                                    static_cast<int>(c.room.width),
                                                    static_cast<int>(c.room.height), c.rotate);
    EXPECT_TRUE(table.exact());
    EXPECT_EQ(table.Count(), exact);
    if (c.known) {
      EXPECT_EQ(table.Count(), *c.known);
    }

    // The pattern holds that many trims, apart and cuttable, inside the room.
    const std::optional<CutTree> tree = table.Pattern(0, c.room.width, c.room.height, 0, 0);
    ASSERT_EQ(tree.has_value(), exact > 0);
    if (!tree) continue;
    const Layout layout{.run_length = 1,
                        .placements = PlacementsOf(*tree),
                        .cuts = CutsOf(*tree, {0, 0, c.room.width, c.room.height})};
    EXPECT_EQ(std::ssize(layout.placements), exact);
    const Item item{.id = "a", .trim = c.trim, .quantity = 1};
    const Space space{.trims = {0, 0, c.room.width - c.spacing, c.room.height - c.spacing},
                      .spacing = c.spacing};
    EXPECT_THAT(testing::PlacementProblems(layout, {&item, 1}, space), ::testing::IsEmpty());
    EXPECT_THAT(testing::CutProblems(layout, {0, 0, c.room.width, c.room.height}),
                ::testing::IsEmpty());
    if (!c.rotate) {
      EXPECT_TRUE(std::ranges::none_of(layout.placements, &Placement::rotated));
    }
  }
}

TEST(PatternTable, CountsEverySmallerBoxAndBuildsItsPattern) {
  const PatternTable table({85, 55}, 6, {320, 450}, true);
  for (const api::Size box : {api::Size{91, 61}, {90, 61}, {183, 130}, {320, 200}, {61, 91}}) {
    SCOPED_TRACE(box.String());
    const std::int64_t exact = ExactGuillotineCount(91, 61, static_cast<int>(box.width),
                                                    static_cast<int>(box.height), true);
    EXPECT_EQ(table.Count(box.width, box.height), exact);
    const std::optional<CutTree> tree = table.Pattern(3, box.width, box.height, 10, 20);
    ASSERT_EQ(tree.has_value(), exact > 0);
    if (!tree) continue;
    const std::vector<Placement> placements = PlacementsOf(*tree);
    EXPECT_EQ(std::ssize(placements), exact);
    for (const Placement& placement : placements) {
      EXPECT_EQ(placement.item, 3u);
      EXPECT_GE(placement.trim.x, 10);
      EXPECT_LE(placement.trim.Right() + 6, 10 + box.width + 1e-9);
      EXPECT_GE(placement.trim.y, 20);
      EXPECT_LE(placement.trim.Top() + 6, 20 + box.height + 1e-9);
    }
  }
}

TEST(PatternTable, BoundsItsWorkForTinyPiecesOnALargeSheet) {
  // Cells of 3 x 4 in 900 x 900: every sum of 3s and 4s would be a raster
  // point, about 900 a side, far beyond the budget. The table keeps fewer
  // and still holds at least the plain grid, with a pattern of its count.
  const PatternTable table({2, 3}, 1, {900, 900}, true);
  EXPECT_FALSE(table.exact());
  EXPECT_GE(table.Count(), 300 * 225);
  const std::optional<CutTree> tree = table.Pattern(0, 900, 900, 0, 0);
  ASSERT_TRUE(tree);
  EXPECT_EQ(std::ssize(PlacementsOf(*tree)), table.Count());
}

}  // namespace
}  // namespace imposer::gang

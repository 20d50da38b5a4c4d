#include "server/imposer/repeat/grid_choice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace imposer::repeat {
namespace {

TEST(ChooseGrid, PicksTheFittingShapeWithTheWidestNarrowestMargin) {
  struct Case {
    std::int64_t nup;
    api::Size cell, sheet;
    GridChoice chosen;
  };
  const Case cases[] = {
      // 10 cards on SRA3 portrait: 2 x 5 upright (170 x 275) leaves 150 and 175.
      {10, {85, 55}, {320, 450}, {{2, 5}, false}},
      // 12: upright 2 x 6 (170 x 330) leaves 150 and 120, more than turned 3 x 4 (165 x 340,
      // 155 and 110) or upright 3 x 4 (255 x 220, 65 and 230).
      {12, {85, 55}, {320, 450}, {{2, 6}, false}},
      // Only the turned 2 x 1 fits a sheet 180 x 120.
      {2, {85, 55}, {180, 120}, {{2, 1}, true}},
      // A4 pages 2-up on A3: side by side upright.
      {2, {210, 297}, {420, 297}, {{2, 1}, false}},
      // Cards with 3 mm bleed all round, 21-up on SRA3: only 3 x 7 upright (273 x 427) fits.
      {21, {91, 61}, {320, 450}, {{3, 7}, false}},
      // Nothing fits: the shape that overflows least, upright before turned on a tie.
      {4, {210, 297}, {400, 400}, {{2, 2}, false}},
      {4, {210, 297}, {500, 400}, {{2, 2}, true}},
  };
  for (const auto& c : cases) {
    const GridChoice chosen = ChooseGrid(c.nup, RepeatSpace{c.cell, c.sheet});
    EXPECT_EQ(chosen, c.chosen) << c.nup << " on " << c.sheet.String() << ": got "
                                << chosen.grid.cols << "x" << chosen.grid.rows
                                << (chosen.turned ? " turned" : "");
  }
}

TEST(ChooseGrid, NoOtherShapeOfTheCellsWastesLess) {
  for (std::int64_t nup = 1; nup <= 40; ++nup) {
    for (const api::Size cell :
         {api::Size{85, 55}, api::Size{55, 85}, api::Size{148, 105}, api::Size{60, 60}}) {
      for (const api::Size sheet :
           {api::Size{320, 450}, api::Size{450, 320}, api::Size{700, 1000}, api::Size{297, 210}}) {
        const GridChoice chosen = ChooseGrid(nup, RepeatSpace{cell, sheet});
        const std::string what =
            std::to_string(nup) + " of " + cell.String() + " on " + sheet.String();
        ASSERT_EQ(chosen.grid.cols * chosen.grid.rows, nup) << what;
        bool any_fits = false;
        for (std::int64_t cols = 1; cols <= nup; ++cols) {
          if (nup % cols != 0) continue;
          for (const bool turned : {false, true}) {
            const GridChoice other{{cols, nup / cols}, turned};
            if (!RepeatSpace{cell, sheet}.Holds(other)) continue;
            any_fits = true;
            EXPECT_LE(NarrowestMargin(other, {cell, sheet}), NarrowestMargin(chosen, {cell, sheet}))
                << what;
          }
        }
        EXPECT_EQ((RepeatSpace{cell, sheet}.Holds(chosen)), any_fits) << what;
      }
    }
  }
}

TEST(LargestGrid, NoShapeHoldsMoreCellsAndItsOwnShapeFits) {
  for (const api::Size cell : {api::Size{85, 55}, api::Size{91, 61}, api::Size{148, 105},
                               api::Size{60, 60}, api::Size{7, 300}}) {
    for (const api::Size room : {api::Size{320, 450}, api::Size{450, 320}, api::Size{700, 1000},
                                 api::Size{297, 210}, api::Size{120, 130}}) {
      const std::string what = cell.String() + " in " + room.String();
      std::int64_t most = 0;  // every shape counted, as a reader would
      for (std::int64_t cols = 1; cols <= 150; ++cols)
        for (std::int64_t rows = 1; rows <= 150; ++rows)
          for (const bool turned : {false, true})
            if (RepeatSpace{cell, room}.Holds({{cols, rows}, turned}))
              most = std::max(most, cols * rows);
      const std::optional<GridChoice> largest = LargestGrid({cell, room});
      if (most < kMinRepeatCells) {
        EXPECT_FALSE(largest.has_value()) << what;
        continue;
      }
      ASSERT_TRUE(largest.has_value()) << what;
      EXPECT_EQ(largest->grid.cols * largest->grid.rows, most) << what;
      EXPECT_EQ(*largest, ChooseGrid(most, {cell, room})) << what;
      EXPECT_TRUE((RepeatSpace{cell, room}.Holds(*largest))) << what;
    }
  }
}

TEST(LargestGrid, StopsAtTheMostCellsOfASide) {
  const auto largest = LargestGrid({{1, 1}, {5000, 5000}});
  ASSERT_TRUE(largest.has_value());
  EXPECT_EQ(largest->grid.cols * largest->grid.rows, kMaxRepeatCells);
  EXPECT_TRUE((RepeatSpace{{1, 1}, {5000, 5000}}.Holds(*largest)));
}

}  // namespace
}  // namespace imposer::repeat

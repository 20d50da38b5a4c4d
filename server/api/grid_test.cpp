/*
 * Tests Grid's cell arithmetic, with a Grid written {cols, rows}. ToCell ignores which sheet side
 * an index falls on, and IndexWithDuplexing mirrors only the cells of odd sides along the duplex
 * axis.
 */
#include <gtest/gtest.h>

#include "server/api/records.hpp"

namespace imposer::api {
namespace {

TEST(GridCells, ToCellDropsTheSide) {
  const Grid grid{2, 4};
  EXPECT_EQ(grid.ToCell(0), (Grid::Cell{0, 0}));
  // Index 5 in a 2-column grid is row 5 / 2 = 2, column 5 % 2 = 1. Adding a side of 8 cells gives
  // the same cell.
  EXPECT_EQ(grid.ToCell(5), (Grid::Cell{2, 1}));
  EXPECT_EQ(grid.ToCell(8 + 5), (Grid::Cell{2, 1}));
  EXPECT_EQ(grid.ToIndex(2, 1), 5);
}

// In a 2 x 2 grid, index 5 is on side 1, a back, at row 0, column 1. "long" moves it to column 0,
// giving 4, and "short" moves it to row 1, giving 7.
TEST(GridCells, IndexWithDuplexingMirrorsBackSidesOnly) {
  struct Case {
    Grid grid;
    std::int64_t index;
    const char* duplex;
    std::int64_t want;
  };
  const Case cases[] = {
      {{2, 2}, 5, "long", 4},   {{2, 2}, 5, "short", 7},  {{2, 2}, 5, "none", 5},
      {{2, 2}, 2, "long", 2},                            // front side
      {{2, 2}, 6, "short", 4},  {{2, 2}, 9, "long", 9},  // side 2 is the front of the second sheet
      {{2, 2}, 13, "long", 12},                          // side 3 is its back
      {{2, 4}, 8, "long", 9},   {{2, 4}, 8, "short", 14}, {{2, 4}, 11, "short", 13},
      {{1, 2}, 2, "long", 2},  // one column: left-right mirroring changes nothing
      {{1, 2}, 2, "short", 3},  {{2, 1}, 2, "long", 3},   {{2, 1}, 2, "short", 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.grid.IndexWithDuplexing(c.index, DuplexAxis(c.duplex)), c.want)
        << c.grid.cols << "x" << c.grid.rows << " index " << c.index << " " << c.duplex;
}

TEST(GridCells, SingleCellGridMapsEveryIndexToItself) {
  const Grid grid{1, 1};
  for (const char* duplex : {"long", "short", "none"})
    for (std::int64_t index = 0; index < 6; ++index)
      EXPECT_EQ(grid.IndexWithDuplexing(index, DuplexAxis(duplex)), index);
}

}  // namespace
}  // namespace imposer::api

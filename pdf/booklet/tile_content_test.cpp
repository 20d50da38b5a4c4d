/*
 * Checks DrawPageInCell's exact operator text for unscaled, half-turned, quarter-turned and offset
 * placements, and that it appends to what a writer already holds. Also checks RectsForGrid's
 * top-first cell order and its empty result for grids lacking a column or row.
 */
#include "pdf/booklet/tile_content.hpp"

#include <gtest/gtest.h>

namespace imposer::booklet {
namespace {

using vexlor::Rect;

struct TileCase {
  const char* what;
  Rect box, cell;
  bool rotate;
  const char* expected;
};

TEST(DrawPageInCell, ExactOperatorText) {
  const Rect small{0, 0, 100, 100}, portrait{0, 0, 200, 400};
  // The half-turn case moves the centred 100 x 100 page from 50, 100 by its full width and height
  // to 150, 200. The last case is the third shifted by the cell's corner 300, 200. A -0.00000 is
  // the tiny negative sine of a floating-point half turn, printed with its sign.
  const TileCase cases[] = {
      {"small page unscaled and centred",
       small,
       {0, 0, 200, 300},
       false,
       "q 1.00000 0.00000 0.00000 1.00000 50.00000 100.00000 cm /Fm1 Do Q "},
      {"small page with a half turn",
       small,
       {0, 0, 200, 300},
       true,
       "q -1.00000 0.00000 -0.00000 -1.00000 150.00000 200.00000 cm /Fm1 Do Q "},
      {"portrait page turned into a landscape cell",
       portrait,
       {0, 0, 300, 200},
       false,
       "q 0.00000 0.75000 -0.75000 0.00000 300.00000 25.00000 cm /Fm1 Do Q "},
      {"the same page with Rotate, turned 270",
       portrait,
       {0, 0, 300, 200},
       true,
       "q -0.00000 -0.75000 0.75000 -0.00000 0.00000 175.00000 cm /Fm1 Do Q "},
      {"cell away from the origin",
       portrait,
       {300, 200, 600, 400},
       false,
       "q 0.00000 0.75000 -0.75000 0.00000 600.00000 225.00000 cm /Fm1 Do Q "},
  };
  for (const TileCase& c : cases) {
    vexlor::ContentWriter out;
    DrawPageInCell(out, c.box, c.cell, "Fm1", c.rotate);
    EXPECT_EQ(out.Text(), c.expected) << c.what;
  }
}

TEST(DrawPageInCell, AppendsToWhatTheSideAlreadyHolds) {
  vexlor::ContentWriter out;
  // Text already in the writer stays in front, so the call only appends.
  out.Raw("q Q ");
  DrawPageInCell(out, {0, 0, 100, 100}, {0, 0, 100, 100}, "Fm12", false);
  EXPECT_EQ(out.Text(), "q Q q 1.00000 0.00000 0.00000 1.00000 0.00000 0.00000 cm /Fm12 Do Q ");
}

TEST(RectsForGrid, TopRowFirstLeftToRight) {
  EXPECT_EQ(RectsForGrid({400, 300}, {.cols = 2, .rows = 3}),
            (std::vector<Rect>{{0, 200, 200, 300},
                               {200, 200, 400, 300},
                               {0, 100, 200, 200},
                               {200, 100, 400, 200},
                               {0, 0, 200, 100},
                               {200, 0, 400, 100}}));
  EXPECT_EQ(RectsForGrid({400, 300}, {.cols = 2, .rows = 1}),
            (std::vector<Rect>{{0, 0, 200, 300}, {200, 0, 400, 300}}));
}

TEST(RectsForGrid, NoCellsWithoutAColumnOrARow) {
  // A negative count is treated like zero.
  for (const Grid grid : {Grid{0, 2}, Grid{2, 0}, Grid{-1, 1}})
    EXPECT_TRUE(RectsForGrid({400, 300}, grid).empty()) << grid.cols << "x" << grid.rows;
}

}  // namespace
}  // namespace imposer::booklet

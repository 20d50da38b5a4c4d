#include "pdf/booklet/tile_content.hpp"

#include <gtest/gtest.h>

namespace imposer::booklet {
namespace {

using vexlor::Rect;

struct TileCase {
  const char* what;
  CellStyle style;
  Rect box, cell;
  bool rotate;
  const char* expected;
};

TEST(DrawPageInCell, ExactOperatorText) {
  const CellStyle plain;
  const CellStyle frame_and_margin{
      .margin = 10, .border = true, .background = Colour32{0.5F, 0.25F, 0}};
  const CellStyle margin_only{.margin = 10};
  const CellStyle colour_without_margin{.background = Colour32{1, 1, 1}};

  const Rect small{0, 0, 100, 100}, portrait{0, 0, 200, 400};
  const TileCase cases[] = {
      {"small page unscaled and centred, with no frame, margin or fill by default",
       plain,
       small,
       {0, 0, 200, 300},
       false,
       "q 1.00000 0.00000 0.00000 1.00000 50.00000 100.00000 cm /Fm1 Do Q "},
      {"small page with a half turn",
       plain,
       small,
       {0, 0, 200, 300},
       true,
       "q -1.00000 0.00000 -0.00000 -1.00000 150.00000 200.00000 cm /Fm1 Do Q "},
      {"portrait page turned into a landscape cell",
       plain,
       portrait,
       {0, 0, 300, 200},
       false,
       "q 0.00000 0.75000 -0.75000 0.00000 300.00000 25.00000 cm /Fm1 Do Q "},
      {"the same page with Rotate, turned 270",
       plain,
       portrait,
       {0, 0, 300, 200},
       true,
       "q -0.00000 -0.75000 0.75000 -0.00000 0.00000 175.00000 cm /Fm1 Do Q "},
      {"cell away from the origin",
       plain,
       portrait,
       {300, 200, 600, 400},
       false,
       "q 0.00000 0.75000 -0.75000 0.00000 600.00000 225.00000 cm /Fm1 Do Q "},
      {"margin insets the page, nothing drawn in it without a colour",
       margin_only,
       {0, 0, 400, 400},
       {0, 0, 200, 300},
       false,
       "q 0.45000 0.00000 0.00000 0.45000 10.00000 60.00000 cm /Fm1 Do Q "},
      {"a colour without margin fills nothing",
       colour_without_margin,
       small,
       {0, 0, 200, 300},
       false,
       "q 1.00000 0.00000 0.00000 1.00000 50.00000 100.00000 cm /Fm1 Do Q "},
      {"frame, then the four margin strips, then the page",
       frame_and_margin,
       small,
       {200, 300, 400, 600},
       false,
       "[]0 d 0.1 w 200.00 300.00 m 400.00 300.00 l 400.00 600.00 l 200.00 600.00 l s "
       "q 0.50 0.25 0.00 RG 0.50 0.25 0.00 rg 200.00 300.00 200.00 10.00 re B Q "
       "q 0.50 0.25 0.00 RG 0.50 0.25 0.00 rg 200.00 590.00 200.00 10.00 re B Q "
       "q 0.50 0.25 0.00 RG 0.50 0.25 0.00 rg 200.00 310.00 10.00 280.00 re B Q "
       "q 0.50 0.25 0.00 RG 0.50 0.25 0.00 rg 390.00 310.00 10.00 280.00 re B Q "
       "q 1.00000 0.00000 0.00000 1.00000 250.00000 400.00000 cm /Fm1 Do Q "},
  };
  for (const TileCase& c : cases) {
    vexlor::ContentWriter out;
    DrawPageInCell(out, c.box, c.cell, "Fm1", c.style, c.rotate);
    EXPECT_EQ(out.Text(), c.expected) << c.what;
  }
}

TEST(DrawPageInCell, AppendsToWhatTheSideAlreadyHolds) {
  vexlor::ContentWriter out;
  out.Raw("q Q ");
  DrawPageInCell(out, {0, 0, 100, 100}, {0, 0, 100, 100}, "Fm12", {}, false);
  EXPECT_EQ(out.Text(), "q Q q 1.00000 0.00000 0.00000 1.00000 0.00000 0.00000 cm /Fm12 Do Q ");
}

TEST(FillRect, BlankCellInTheBackgroundColour) {
  vexlor::ContentWriter out;
  FillRect(out, {0, 300, 200, 600}, Colour32{1, 1, 1}.ToRgb());
  EXPECT_EQ(out.Text(), "q 1.00 1.00 1.00 RG 1.00 1.00 1.00 rg 0.00 300.00 200.00 300.00 re B Q ");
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
  for (const Grid grid : {Grid{0, 2}, Grid{2, 0}, Grid{-1, 1}})
    EXPECT_TRUE(RectsForGrid({400, 300}, grid).empty()) << grid.cols << "x" << grid.rows;
}

}  // namespace
}  // namespace imposer::booklet

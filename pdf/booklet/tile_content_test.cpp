#include "pdf/booklet/tile_content.hpp"

#include <gtest/gtest.h>

namespace imposer::booklet {
namespace {

using vexlor::Rect;

NUp plain() { return DefaultBookletNUp(); }

struct TileCase {
  const char* what;
  NUp nup;
  Rect box, cell;
  bool rotate;
  const char* expected;
};

TEST(NUpTilePDFBytes, ExactOperatorText) {
  NUp withFrameAndMargin = plain();
  withFrameAndMargin.Border = true;
  withFrameAndMargin.Margin = 10;
  withFrameAndMargin.BgColor = Colour32{0.5F, 0.25F, 0};
  NUp marginOnly = plain();
  marginOnly.Margin = 10;
  NUp colourWithoutMargin = plain();
  colourWithoutMargin.BgColor = Colour32{1, 1, 1};
  NUp image = plain();
  image.ImgInputFile = true;
  image.BgColor = Colour32{0, 0, 1};
  NUp noEnforce = plain();
  noEnforce.Enforce = false;

  const Rect small{0, 0, 100, 100}, portrait{0, 0, 200, 400};
  const TileCase cases[] = {
      {"small page unscaled and centred",
       plain(),
       small,
       {0, 0, 200, 300},
       false,
       "q 1.00000 0.00000 0.00000 1.00000 50.00000 100.00000 cm /Fm1 Do Q "},
      {"small page with a half turn",
       plain(),
       small,
       {0, 0, 200, 300},
       true,
       "q -1.00000 0.00000 -0.00000 -1.00000 150.00000 200.00000 cm /Fm1 Do Q "},
      {"portrait page turned into a landscape cell",
       plain(),
       portrait,
       {0, 0, 300, 200},
       false,
       "q 0.00000 0.75000 -0.75000 0.00000 300.00000 25.00000 cm /Fm1 Do Q "},
      {"the same page with Rotate, turned 270",
       plain(),
       portrait,
       {0, 0, 300, 200},
       true,
       "q -0.00000 -0.75000 0.75000 -0.00000 0.00000 175.00000 cm /Fm1 Do Q "},
      {"without enforce the page is only scaled",
       noEnforce,
       portrait,
       {0, 0, 300, 200},
       false,
       "q 0.50000 0.00000 0.00000 0.50000 100.00000 0.00000 cm /Fm1 Do Q "},
      {"cell away from the origin",
       plain(),
       portrait,
       {300, 200, 600, 400},
       false,
       "q 0.00000 0.75000 -0.75000 0.00000 600.00000 225.00000 cm /Fm1 Do Q "},
      {"margin insets the page, nothing drawn in it without a colour",
       marginOnly,
       {0, 0, 400, 400},
       {0, 0, 200, 300},
       false,
       "q 0.45000 0.00000 0.00000 0.45000 10.00000 60.00000 cm /Fm1 Do Q "},
      {"a colour without margin fills nothing",
       colourWithoutMargin,
       small,
       {0, 0, 200, 300},
       false,
       "q 1.00000 0.00000 0.00000 1.00000 50.00000 100.00000 cm /Fm1 Do Q "},
      {"frame, then the four margin strips, then the page",
       withFrameAndMargin,
       small,
       {200, 300, 400, 600},
       false,
       "[]0 d 0.1 w 200.00 300.00 m 400.00 300.00 l 400.00 600.00 l 200.00 600.00 l s "
       "q 0.50 0.25 0.00 RG 0.50 0.25 0.00 rg 200.00 300.00 200.00 10.00 re B Q "
       "q 0.50 0.25 0.00 RG 0.50 0.25 0.00 rg 200.00 590.00 200.00 10.00 re B Q "
       "q 0.50 0.25 0.00 RG 0.50 0.25 0.00 rg 200.00 310.00 10.00 280.00 re B Q "
       "q 0.50 0.25 0.00 RG 0.50 0.25 0.00 rg 390.00 310.00 10.00 280.00 re B Q "
       "q 1.00000 0.00000 0.00000 1.00000 250.00000 400.00000 cm /Fm1 Do Q "},
      {"image tiles fill the whole cell and scale by the fitted size",
       image,
       {0, 0, 400, 400},
       {0, 0, 200, 300},
       false,
       "q 0.00 0.00 1.00 RG 0.00 0.00 1.00 rg 0.00 0.00 200.00 300.00 re B Q "
       "q 200.00000 0.00000 0.00000 200.00000 0.00000 50.00000 cm /Fm1 Do Q "},
  };
  for (const TileCase& c : cases) {
    vexlor::ContentWriter out;
    NUpTilePDFBytes(out, c.box, c.cell, "Fm1", c.nup, c.rotate);
    EXPECT_EQ(out.Text(), c.expected) << c.what;
  }
}

TEST(NUpTilePDFBytes, AppendsToWhatTheSideAlreadyHolds) {
  vexlor::ContentWriter out;
  out.Raw("q Q ");
  NUpTilePDFBytes(out, {0, 0, 100, 100}, {0, 0, 100, 100}, "Fm12", plain(), false);
  EXPECT_EQ(out.Text(), "q Q q 1.00000 0.00000 0.00000 1.00000 0.00000 0.00000 cm /Fm12 Do Q ");
}

TEST(FillRect, BlankCellInTheBackgroundColour) {
  vexlor::ContentWriter out;
  FillRect(out, {0, 300, 200, 600}, Colour32{1, 1, 1}.ToRgb());
  EXPECT_EQ(out.Text(), "q 1.00 1.00 1.00 RG 1.00 1.00 1.00 rg 0.00 300.00 200.00 300.00 re B Q ");
}

TEST(RectsForGrid, TopRowFirstLeftToRight) {
  NUp nup = plain();
  nup.PageDim = vexlor::Dim{400, 300};
  nup.Grid = {2, 3};
  EXPECT_EQ(RectsForGrid(nup), (std::vector<Rect>{{0, 200, 200, 300},
                                                  {200, 200, 400, 300},
                                                  {0, 100, 200, 200},
                                                  {200, 100, 400, 200},
                                                  {0, 0, 200, 100},
                                                  {200, 0, 400, 100}}));
  nup.Grid = {2.9, 1};  // whole cells only
  EXPECT_EQ(RectsForGrid(nup), (std::vector<Rect>{{0, 0, 200, 300}, {200, 0, 400, 300}}));
}

TEST(RectsForGrid, NoCellsWithoutAKnownOrderSizeOrCell) {
  NUp otherOrder = plain();
  otherOrder.PageDim = vexlor::Dim{400, 300};
  otherOrder.Orient = 1;
  NUp noSize = plain();
  NUp noColumn = plain();
  noColumn.PageDim = vexlor::Dim{400, 300};
  noColumn.Grid = {0.5, 2};
  for (const NUp& nup : {otherOrder, noSize, noColumn}) EXPECT_TRUE(RectsForGrid(nup).empty());
}

TEST(NUp, BookletDefaultsTurnOffFramesMarginsAndGuides) {
  const NUp general;
  EXPECT_EQ(general.PageSize, "A4");
  EXPECT_EQ(general.Margin, 3);
  EXPECT_TRUE(general.Border);
  EXPECT_TRUE(general.Enforce);
  EXPECT_EQ(general.Orient, 0);

  NUp expected = general;
  expected.Margin = 0;
  expected.Border = false;
  EXPECT_EQ(DefaultBookletNUp(), expected);
  EXPECT_EQ(DefaultBookletNUp().FolioSize, 8);
  EXPECT_FALSE(DefaultBookletNUp().BgColor.has_value());
  EXPECT_FALSE(DefaultBookletNUp().PageDim.has_value());
}

}  // namespace
}  // namespace imposer::booklet

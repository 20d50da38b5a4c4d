/*
 * Checks ImposedSize, imposedSize and nup against the catalogue. It covers the millimetre extent
 * of a side and its conversion to points for the engine. It also checks that the mode and the
 * binding type change only BookletType and BookletBinding. Each table of cases runs in a loop,
 * with a trace naming the case.
 */
#include "server/imposer/rendering_config.hpp"

#include <gtest/gtest.h>

#include "server/imposer/test_imposition.hpp"

namespace imposer {
namespace {

using testing::MakeImposition;

TEST(ImposedSize, GridOfPageCellsTransposedAsTheCatalogueSays) {
  struct Case {
    std::int64_t nup;
    api::Size page;
    const char* binding;
    api::Size imposed;
    double widthPt, heightPt;
    double cols, rows;
  };
  // Worked row: nup 2 with a 148 x 210 page has grid 1 x 2, and the turned cell 210 x 148 gives
  // 210 x 296. The point sizes are compared exactly, so each literal must equal the conversion's
  // double.
  const Case cases[] = {
      {4, {210, 297}, "side", {420, 594}, 1190.551181102362, 1683.779527559055, 2, 2},
      {4, {297, 210}, "side", {420, 594}, 1190.551181102362, 1683.779527559055, 2, 2},
      {2, {148, 210}, "side", {210, 296}, 595.275590551181, 839.0551181102362, 1, 2},
      {8, {105, 148}, "top", {296, 420}, 839.0551181102362, 1190.551181102362, 2, 4},
      // A square page is portrait: nup 8 transposes it, nup 4 does not.
      {8,
       {200, 200},
       "side",
       {400, 800},
       400 * vexlor::kPointsPerMm,
       800 * vexlor::kPointsPerMm,
       2,
       4},
      {4,
       {200, 200},
       "side",
       {400, 400},
       400 * vexlor::kPointsPerMm,
       400 * vexlor::kPointsPerMm,
       2,
       2},
  };
  for (const Case& c : cases) {
    const api::Imposition imposition = MakeImposition(c.nup, c.page, c.binding);
    SCOPED_TRACE(::testing::Message() << "nup " << c.nup << " page " << c.page.String());
    EXPECT_EQ(ImposedSize(imposition).value(), c.imposed);
    const auto config = nup(imposition).value();
    // PageDim is optional in the engine settings; nup sets it, so an empty one fails the case.
    ASSERT_TRUE(config.PageDim.has_value());
    EXPECT_EQ(config.PageDim->width, c.widthPt);
    EXPECT_EQ(config.PageDim->height, c.heightPt);
    EXPECT_EQ(config.Grid, (vexlor::Dim{c.cols, c.rows}));
  }
}

TEST(ImposedSize, TransposesTheCellNotTheGrid) {
  api::ImpositionInfo entry;
  entry.grid = {3, 1};
  entry.pageTransposedOnSheetWhen = "portrait";
  // A portrait 100 x 200 page with a 3 x 1 grid. When the entry turns portrait pages, the cell
  // becomes 200 x 100 and the side 600 x 100. When it turns only landscape pages, the cell stays
  // 100 x 200 and the side is 300 x 200.
  EXPECT_EQ(imposedSize(MakeImposition(4, {100, 200}, "side"), entry), (api::Size{600, 100}));
  entry.pageTransposedOnSheetWhen = "landscape";
  EXPECT_EQ(imposedSize(MakeImposition(4, {100, 200}, "side"), entry), (api::Size{300, 200}));
}

TEST(Nup, ModeAndBindingTypeChooseBookletTypeAndBinding) {
  struct Case {
    api::Size page;
    const char* binding;
    const char* mode;
    int bookletType, bookletBinding;
  };
  // These rows show that the binding flag follows the page as well as the binding. Portrait with
  // side binding and landscape with top binding give 0; the other two pairings give 1. Mode
  // perfect sets the type to 2 without touching the binding.
  const Case cases[] = {
      {{210, 297}, "side", "booklet", 0, 0}, {{210, 297}, "top", "booklet", 0, 1},
      {{297, 210}, "side", "booklet", 0, 1}, {{297, 210}, "top", "booklet", 0, 0},
      {{210, 297}, "side", "perfect", 2, 0}, {{210, 297}, "top", "perfect", 2, 1},
  };
  for (const Case& c : cases) {
    const auto config = nup(MakeImposition(4, c.page, c.binding, c.mode)).value();
    EXPECT_EQ(config.BookletType, c.bookletType) << c.mode << " " << c.binding;
    EXPECT_EQ(config.BookletBinding, c.bookletBinding) << c.mode << " " << c.binding;

    // Everything else is the engine's booklet configuration.
    booklet::NUp expected = booklet::DefaultBookletNUp();
    expected.PageDim = config.PageDim;
    expected.Grid = config.Grid;
    expected.BookletType = c.bookletType;
    expected.BookletBinding = c.bookletBinding;
    EXPECT_EQ(config, expected);
  }
}

TEST(Nup, UnknownImpositionGivesTheCatalogueError) {
  const api::Imposition unknown = MakeImposition(7, {210, 297}, "side");
  // Both functions carry the catalogue's error text through untouched.
  EXPECT_EQ(ImposedSize(unknown).error().text(), "info for nup=7 not found");
  EXPECT_EQ(nup(unknown).error().text(), "info for nup=7 not found");
}

}  // namespace
}  // namespace imposer

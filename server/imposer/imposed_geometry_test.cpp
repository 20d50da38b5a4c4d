/*
 * Checks CellSize and ImposedSize against real catalogue entries for several nup values, bindings
 * and page shapes, and follows each imposed size into points and each entry grid into the engine's
 * grid. A second test uses a hand-built entry to show that transposition turns each cell while the
 * counts of columns and rows stay as set.
 */
#include "server/imposer/imposed_geometry.hpp"

#include <gtest/gtest.h>

#include "pdf/vexlor/geometry.hpp"
#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/engine_inputs.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"
#include "testing/server/imposition.hpp"

namespace imposer {
namespace {

using testing::MakeImposition;

// The imposed size, and the side and grid the engine is given for it.
TEST(ImposedSize, GridOfPageCellsTransposedAsTheCatalogueSays) {
  // Each row gives the inputs, the expected cell and imposed size in millimetres, the side in
  // points and the engine grid.
  struct Case {
    std::int64_t nup;
    api::Size page;
    const char* binding;
    api::Size cell, imposed;
    double width_pt, height_pt;
    int cols, rows;
  };
  const Case cases[] = {
      {4, {210, 297}, "side", {210, 297}, {420, 594}, 1190.551181102362, 1683.779527559055, 2, 2},
      {4, {297, 210}, "side", {210, 297}, {420, 594}, 1190.551181102362, 1683.779527559055, 2, 2},
      {2, {148, 210}, "side", {210, 148}, {210, 296}, 595.275590551181, 839.0551181102362, 1, 2},
      {8, {105, 148}, "top", {148, 105}, {296, 420}, 839.0551181102362, 1190.551181102362, 2, 4},
      // A square page is portrait: nup 8 transposes it, nup 4 does not.
      {8,
       {200, 200},
       "side",
       {200, 200},
       {400, 800},
       400 * vexlor::kPointsPerMm,
       800 * vexlor::kPointsPerMm,
       2,
       4},
      {4,
       {200, 200},
       "side",
       {200, 200},
       {400, 400},
       400 * vexlor::kPointsPerMm,
       400 * vexlor::kPointsPerMm,
       2,
       2},
  };
  for (const Case& c : cases) {
    const api::Imposition imposition = MakeImposition(c.nup, c.page, c.binding);
    SCOPED_TRACE(::testing::Message() << "nup " << c.nup << " page " << c.page.String());
    const api::ImpositionInfo entry = definitions::GetInfo(c.nup, "").value();
    EXPECT_EQ(CellSize(imposition, entry), c.cell);
    const api::Size imposed = ImposedSize(imposition, entry);
    EXPECT_EQ(imposed, c.imposed);
    // Points are millimetres times 72/25.4, so 420 mm gives 1190.551181102362.
    const vexlor::Dim side = utils::ToPoints(imposed);
    EXPECT_EQ(side.width, c.width_pt);
    EXPECT_EQ(side.height, c.height_pt);
    const booklet::Grid grid = EngineGrid(entry.grid);
    EXPECT_EQ(grid.cols, c.cols);
    EXPECT_EQ(grid.rows, c.rows);
  }
}

TEST(ImposedSize, TransposesTheCellNotTheGrid) {
  api::ImpositionInfo entry;
  entry.grid = {3, 1};
  entry.pageTransposedOnSheetWhen = "portrait";
  // The 100 x 200 page is portrait, so the cell turns to 200 x 100 and three columns give 600 x
  // 100.
  EXPECT_EQ(ImposedSize(MakeImposition(4, {100, 200}, "side"), entry), (api::Size{600, 100}));
  entry.pageTransposedOnSheetWhen = "landscape";
  // An entry that turns only landscape pages leaves the portrait page as it is: 3 x 100 by 1 x
  // 200.
  EXPECT_EQ(ImposedSize(MakeImposition(4, {100, 200}, "side"), entry), (api::Size{300, 200}));
}

}  // namespace
}  // namespace imposer

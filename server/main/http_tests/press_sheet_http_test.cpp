// The press sheet as a viewer sees it: numbered pages imposed through the
// real server, every number in the cell its slot names and facing the way
// the slot says, blank slots empty, overlays on the sides they name.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "pdf/booklet/tile_content.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/engine_inputs.hpp"
#include "server/imposer/imposed_geometry.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"
#include "testing/base/raster.hpp"
#include "testing/http/impose_fixture.hpp"
#include "testing/pdf/sheets.hpp"
#include "testing/server/imposition.hpp"

namespace imposer::imposer_test {
namespace {

using testing::NumberedPage;

// The service's numbered pages draw their number in the middle of the page.
std::pair<double, double> PageMiddle(const NumberedPage& page, int) {
  return {(page.media_box.llx + page.media_box.urx) / 2,
          (page.media_box.lly + page.media_box.ury) / 2};
}

// Which way the ink of the number in `cell` lies from the word's centre
// (x right, y up, in points): towards the top of the digits, since the box
// pdftotext gives a word reaches further below the baseline than the digits
// do above their height.
std::pair<double, double> InkOffset(const testing::Raster& raster, double points_per_pixel,
                                    const vexlor::Rect& cell, double word_x, double word_y) {
  double sum_x = 0, sum_y = 0;
  int count = 0;
  for (int py = 0; py < raster.height; ++py)
    for (int px = 0; px < raster.width; ++px) {
      const double x = (px + 0.5) * points_per_pixel,
                   y = (raster.height - py - 0.5) * points_per_pixel;
      if (x < cell.llx || x > cell.urx || y < cell.lly || y > cell.ury) continue;
      if (raster.At(px, py) > 200) continue;
      sum_x += x;
      sum_y += y;
      ++count;
    }
  if (count == 0) return {0, 0};
  return {sum_x / count - word_x, sum_y / count - word_y};
}

TEST_F(ImposeHttp, EveryNumberInItsCellFacingItsWayOverlaysOnTheirSides) {
  const testing::LayoutCase cases[] = {
      {2, "booklet", "side", "long", 4},   {2, "perfect", "side", "none", 5},
      {4, "booklet", "side", "none", 8},   {4, "booklet", "top", "short", 5},
      {4, "perfect", "top", "long", 11},   {6, "booklet", "side", "long", 12},
      {6, "perfect", "side", "none", 7},   {8, "booklet", "top", "long", 13},
      {8, "perfect", "side", "short", 16}, {10, "booklet", "top", "short", 20},
      {10, "perfect", "top", "none", 9},
  };
  const api::Size a5{148, 210};
  api::Overlay every_side, second_side;
  every_side.kind.value = "centerMarks";
  every_side.svg = R"(<rect x="2" y="2" width="6" height="6"/>)";
  second_side.kind.value = "sheetNumbers";
  second_side.svg = R"(<rect x="12" y="2" width="6" height="6"/>)";
  second_side.pageNumber = 2;
  constexpr double dpi = 36;
  int flipped = 0, blank = 0;
  const double points_per_pixel = 72 / dpi, pixels_per_mm = dpi / 25.4;

  for (const testing::LayoutCase& c : cases) {
    SCOPED_TRACE(fmt::format("{}-up {} binding {} duplex {}, {} pages", c.nup, c.mode, c.binding,
                             c.duplex, c.pages));
    const std::string source = Numbered(dir_ / "src", c.pages, a5);
    api::ImposeRequest request =
        Request(source, dir_ / "out", c.nup, a5, {2000, 2000}, c.binding, c.mode, c.duplex);
    // The imposed area with a margin of 20 mm all round.
    api::Imposition settled = request.imposition;
    settled.docOnPageSize = a5;
    const api::ImpositionInfo entry = definitions::GetInfo(c.nup, "").value();
    const vexlor::Dim side = utils::ToPoints(ImposedSize(settled, entry));
    const double imposed_w = side.width, imposed_h = side.height;
    request.imposition.sheetSize = {vexlor::PointsToMm(imposed_w) + 40,
                                    vexlor::PointsToMm(imposed_h) + 40};
    request.imposition.overlays = std::vector<api::Overlay>{every_side, second_side};
    const api::ImposeResult result = Imposed(request);
    ASSERT_FALSE(result.impositionChanges.binding.IsSet());
    ASSERT_FALSE(result.impositionChanges.pageSize.IsSet());

    const std::vector<booklet::Slot> slots = EngineSlots(result.imposedPageOrderingInfo);
    const double sheet_w = vexlor::MmToPoints(request.imposition.sheetSize.width);
    const double sheet_h = vexlor::MmToPoints(request.imposition.sheetSize.height);
    std::vector<vexlor::Rect> cells = booklet::RectsForGrid(side, EngineGrid(entry.grid));
    for (vexlor::Rect& cell : cells) {
      const double dx = (sheet_w - imposed_w) / 2, dy = (sheet_h - imposed_h) / 2;
      cell = {cell.llx + dx, cell.lly + dy, cell.urx + dx, cell.ury + dy};
    }
    const NumberedPage page{
        .media_box = {0, 0, utils::ToPoints(a5).width, utils::ToPoints(a5).height}};
    const std::vector<NumberedPage> pages(static_cast<std::size_t>(c.pages), page);
    const auto sides = testing::WordsOf(result.sheets.filepath);
    ASSERT_EQ(sides.size(), static_cast<std::size_t>(result.sheets.numberPages));
    EXPECT_EQ(testing::MisplacedNumbers(pages, slots, cells, sides, PageMiddle),
              std::vector<std::string>{});

    for (std::size_t side = 0; side < sides.size(); ++side) {
      const auto raster =
          testing::RasterOfFile(result.sheets.filepath, static_cast<int>(side) + 1, dpi);
      EXPECT_LT(raster.At(static_cast<int>(5 * pixels_per_mm), static_cast<int>(5 * pixels_per_mm)),
                100)
          << "side " << side + 1;
      EXPECT_EQ(raster.At(static_cast<int>(15 * pixels_per_mm),
                          static_cast<int>(5 * pixels_per_mm)) < 100,
                side == 1)
          << "side " << side + 1;
      for (std::size_t k = side * cells.size(); k < (side + 1) * cells.size(); ++k) {
        if (slots[k].blank) {
          ++blank;
          continue;
        }
        flipped += slots[k].rotate;
        const vexlor::Rect& cell = cells[k % cells.size()];
        const auto expected = testing::ExpectedNumber(page, slots[k], cell, PageMiddle);
        const auto [ink_x, ink_y] =
            InkOffset(raster, points_per_pixel, cell, expected.x, expected.y);
        // The ink sits about a tenth of the font size towards the digits' top.
        EXPECT_GT(ink_x * expected.up_x + ink_y * expected.up_y, 3)
            << "slot " << k << " (page " << slots[k].number << (slots[k].rotate ? ", flipped" : "")
            << ") faces the wrong way";
      }
    }
  }
  // The table reaches both kinds of slot the checks above tell apart.
  EXPECT_GT(flipped, 10);
  EXPECT_GT(blank, 3);
}

}  // namespace
}  // namespace imposer::imposer_test

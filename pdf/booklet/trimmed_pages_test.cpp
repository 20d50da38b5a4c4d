// Pages placed by their trim boxes: what stays as the engine always made it,
// and what the engine refuses. How sides with bleed look is checked with the
// prepress layouts that make them.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "pdf/booklet/booklet.hpp"
#include "pdf/booklet/tile_content.hpp"
#include "pdf/vexlor/byte_sink.hpp"
#include "testing/pdf/documents.hpp"
#include "testing/pdf/sheets.hpp"

namespace imposer::booklet {
namespace {

using testing::NumberedPage;

base::Result<std::string> Written(const vexlor::Document& doc) {
  std::string out;
  vexlor::StringSink sink(out);
  if (auto written = doc.Write(sink); !written) return base::Fail(written.error());
  return out;
}

// Pages without trim or bleed boxes on the cells of a plain grid, unmoved:
// byte for byte what ImposePages makes, turned, cropped and offset pages too.
TEST(ImposeTrimmedPages, PlainGridMakesWhatImposePagesMakes) {
  std::vector<NumberedPage> pages(5);
  pages[1].media_box = {0, 0, 300, 200};
  pages[1].rotate = 90;
  pages[2].media_box = {-50, -20, 350, 420};
  pages[2].crop_box = vexlor::Rect{50, 80, 250, 380};
  pages[3].inherits_resources = true;
  pages[4].media_box = {0, 0, 100, 100};  // smaller than its cell: centred
  const std::vector<Slot> slots = {{1}, {2, true}, {3}, {4, true}, {5}, {0, false, true}};
  const auto source = std::make_shared<const std::string>(testing::NumberedPdf(pages));
  const struct {
    vexlor::Dim side;
    Grid grid;
  } layouts[] = {{{400, 600}, {2, 2}}, {{600, 300}, {3, 1}}, {{300, 300}, {1, 2}}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(fmt::format("{}x{}", layout.grid.cols, layout.grid.rows));
    auto before = testing::ReadMemory(source, "numbered");
    auto after = testing::ReadMemory(source, "numbered");
    ASSERT_TRUE(before && after);
    ASSERT_TRUE(ImposePages(*before, layout.side, layout.grid, slots));
    std::vector<CellBoxes> cells;
    for (const vexlor::Rect& cell : RectsForGrid(layout.side, layout.grid))
      cells.push_back({cell, cell});
    auto imposed = ImposeTrimmedPages(*after, layout.side, cells, slots);
    ASSERT_TRUE(imposed) << imposed.error().text();
    EXPECT_EQ(*Written(*after), *Written(*before));
  }
}

TEST(ImposeTrimmedPages, Refusals) {
  auto doc = testing::ReadMemory(
      std::make_shared<const std::string>(testing::NumberedPdf(std::vector<NumberedPage>(2))),
      "numbered");
  ASSERT_TRUE(doc);
  const std::vector<Slot> slots = {{1}, {2}};
  const std::vector<CellBoxes> cells = {{{0, 0, 200, 300}, {0, 0, 200, 300}}};
  const Offset one_shift[] = {{1, 0}};
  const struct {
    std::span<const CellBoxes> cells;
    std::span<const Offset> shifts;
    const char* error;
  } cases[] = {
      {{}, {}, "booklet: no cells for the side"},
      {cells, one_shift, "booklet: 1 shifts for 2 slots"},
  };
  for (const auto& c : cases) {
    auto imposed = ImposeTrimmedPages(*doc, {200, 300}, c.cells, slots, c.shifts);
    ASSERT_FALSE(imposed);
    EXPECT_EQ(imposed.error().text(), c.error);
  }
  EXPECT_EQ(doc->PageCount(), 2);
}

}  // namespace
}  // namespace imposer::booklet

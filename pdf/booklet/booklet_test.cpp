/*
 * Tests ImposePages end to end. A hand-written numbered PDF is read from memory, its pages are
 * imposed in place onto grid sides following a slot list, and the document is written. The result
 * is checked three ways: the exact content text of each side, the words read back from the written
 * file cell by cell, and qpdf's check. Further cases cover shared forms for pages drawn alike,
 * blank and short slot lists, pages without content, and that a failed run leaves the source pages
 * in place.
 */
#include "pdf/booklet/booklet.hpp"

#include <gtest/gtest.h>

#include "pdf/booklet/tile_content.hpp"
#include "pdf/vexlor/byte_sink.hpp"
#include "pdf/vexlor/errors.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/pdf/documents.hpp"
#include "testing/pdf/sheets.hpp"

namespace imposer::booklet {
namespace {

using testing::NumberedPage;

// The engine's inputs besides the document and the slots.
struct Layout {
  vexlor::Dim side;
  Grid grid;
};

// A grid of `cell`-sized cells.
Layout Cells(int cols, int rows, vexlor::Dim cell = {200, 300}) {
  // The side is cols cells wide and rows cells high. With the default 200 x 300 cell, the size the
  // numbered pages show at here, Cells(2, 1) is a 400 x 300 side and pages fill cells unscaled.
  return {.side = {cols * cell.width, rows * cell.height}, .grid = {cols, rows}};
}

struct Imposed {
  vexlor::Document document;
  std::string bytes;
};

// The Imposed keeps both the changed document, for reading sides back, and the written bytes, for
// the outside checks. An error from reading, imposing or writing is passed on as it is.
base::Result<Imposed> Impose(const std::vector<NumberedPage>& pages, const Layout& layout,
                             const std::vector<Slot>& slots) {
  auto doc = testing::ReadMemory(std::make_shared<const std::string>(testing::NumberedPdf(pages)),
                                 "numbered");
  if (!doc) return base::Fail(doc.error());
  if (auto done = ImposePages(*doc, layout.side, layout.grid, slots); !done)
    return base::Fail(done.error());
  std::string out;
  vexlor::StringSink sink(out);
  if (auto written = doc->Write(sink); !written) return base::Fail(written.error());
  return Imposed{std::move(*doc), std::move(out)};
}

// Sides count from 1, as PageAt takes them. Errors come back as text starting "error: " so that a
// failing EXPECT_EQ prints them.
std::string SideContent(const Imposed& imposed, int side) {
  auto page = imposed.document.PageAt(side);
  if (!page) return "error: " + page.error().text();
  auto content = page->DecodedContent();
  if (!content) return "error: " + content.error().text();
  return *content;
}

// What a viewer finds on the written sides, checked slot by slot.
std::vector<std::string> ViewerProblems(const std::vector<NumberedPage>& pages,
                                        const Layout& layout, const std::vector<Slot>& slots,
                                        const std::string& bytes) {
  testing::TempFile file("imposed.pdf", bytes);
  return testing::MisplacedNumbers(pages, slots, RectsForGrid(layout.side, layout.grid),
                                   testing::WordsOf(file.path()));
}

// Each search restarts one past the last match, so overlapping matches are counted too.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ImposePages, SlotsFillCellsSideBySide) {
  const std::vector<NumberedPage> pages(4);
  const Layout layout = Cells(2, 1);
  // Four slots on a 2x1 grid make two sides: slot k goes to cell k mod 2 of side k div 2. Side 1
  // therefore draws Fm4 at x 0, then Fm1 at x 200; forms are named by page number.
  const std::vector<Slot> slots = {{4}, {1}, {2}, {3}};
  auto imposed = Impose(pages, layout, slots);
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  ASSERT_EQ(imposed->document.PageCount(), 2);
  EXPECT_EQ(SideContent(*imposed, 1),
            "q 1.00000 0.00000 0.00000 1.00000 0.00000 0.00000 cm /Fm4 Do Q "
            "q 1.00000 0.00000 0.00000 1.00000 200.00000 0.00000 cm /Fm1 Do Q ");
  EXPECT_EQ(SideContent(*imposed, 2),
            "q 1.00000 0.00000 0.00000 1.00000 0.00000 0.00000 cm /Fm2 Do Q "
            "q 1.00000 0.00000 0.00000 1.00000 200.00000 0.00000 cm /Fm3 Do Q ");
  EXPECT_EQ(ViewerProblems(pages, layout, slots, imposed->bytes), std::vector<std::string>{});
  EXPECT_EQ(testing::QpdfCheckProblems(testing::TempFile("check.pdf", imposed->bytes).path()), "");
}

TEST(ImposePages, ShortListLeavesTheLastCellsEmpty) {
  const std::vector<NumberedPage> pages(3);
  const Layout layout = Cells(2, 2);
  // Three slots for four cells give one side with three draws; the fourth cell stays empty and no
  // further side is added.
  const std::vector<Slot> slots = {{1}, {2}, {3}};
  auto imposed = Impose(pages, layout, slots);
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  EXPECT_EQ(imposed->document.PageCount(), 1);
  EXPECT_EQ(Count(SideContent(*imposed, 1), " Do Q "), 3U);
  EXPECT_EQ(ViewerProblems(pages, layout, slots, imposed->bytes), std::vector<std::string>{});
}

TEST(ImposePages, EmptyListGivesOneEmptySide) {
  // Even with no slots one side is made, with the full 400 x 300 media box and empty or absent
  // content.
  auto imposed = Impose(std::vector<NumberedPage>(2), Cells(2, 1), {});
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  ASSERT_EQ(imposed->document.PageCount(), 1);
  auto content = imposed->document.PageAt(1)->DecodedContent();
  EXPECT_TRUE(!content || content->empty());
  EXPECT_EQ(imposed->document.PageAt(1)->Geometry().media_box, (vexlor::Rect{0, 0, 400, 300}));
}

TEST(ImposePages, BlankSlotsDrawNothing) {
  // The blank slot carries number 0, which is no page, and the run still succeeds: the number is
  // not looked up and nothing is drawn in the second cell.
  const std::vector<Slot> slots = {{1}, {0, false, true}};
  auto plain = Impose(std::vector<NumberedPage>(1), Cells(2, 1), slots);
  ASSERT_TRUE(plain.has_value()) << plain.error().text();
  EXPECT_EQ(SideContent(*plain, 1),
            "q 1.00000 0.00000 0.00000 1.00000 0.00000 0.00000 cm /Fm1 Do Q ");
}

TEST(ImposePages, PagesShowAsAViewerShowsTheSource) {
  // Each page is shown 200 wide and 300 high, however its boxes and /Rotate say so.
  std::vector<NumberedPage> pages(6);
  pages[1].media_box = {0, 0, 300, 200};
  pages[1].rotate = 90;
  pages[2].media_box = {0, 0, 300, 200};
  pages[2].rotate = 270;
  pages[3].media_box = {-50, -20, 350, 420};
  pages[3].crop_box = vexlor::Rect{50, 80, 250, 380};
  pages[4].inherits_resources = true;
  pages[5].media_box = {0, 0, 300, 200};
  pages[5].rotate = -90;
  // Pages 2, 3 and 6 (indices 1, 2, 5) are landscape media with quarter turns; page 4 has a crop
  // box inside a larger media box; page 5 takes its resources from its parent. Six cells per side
  // make the twelve slots fill two sides: side 1 upright, side 2 every page again with a half
  // turn.
  const Layout layout = Cells(3, 2);
  const std::vector<Slot> slots = {{1},       {2},       {3},       {4},
                                   {5},       {6},       {1, true}, {2, true},
                                   {3, true}, {4, true}, {5, true}, {6, true}};
  auto imposed = Impose(pages, layout, slots);
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  EXPECT_EQ(ViewerProblems(pages, layout, slots, imposed->bytes), std::vector<std::string>{});
  // The quarter-turned page's form begins by turning its content into the exchanged box.
  EXPECT_EQ(Count(testing::DecodedFile(imposed->bytes),
                  "0.00000 -1.00000 1.00000 0.00000 0.00000 300.00000 cm BT"),
            1U);
}

TEST(ImposePages, PagesTurnIntoCellsOfTheOtherOrientation) {
  const std::vector<NumberedPage> pages(4);
  // The cells are 300 x 200 while the pages show 200 x 300, so every page must be given a quarter
  // turn to fit; slots 2 and 3 add a half turn on top.
  const Layout layout = Cells(1, 2, {300, 200});
  const std::vector<Slot> slots = {{1}, {2, true}, {3, true}, {4}};
  auto imposed = Impose(pages, layout, slots);
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  EXPECT_EQ(ViewerProblems(pages, layout, slots, imposed->bytes), std::vector<std::string>{});
}

TEST(ImposePages, PagePlacedTwiceDrawsOneFormTwice) {
  // Placing page 1 twice draws one form object twice; the decoded file holds a single form.
  const std::vector<Slot> slots = {{1}, {1, true}};
  auto imposed = Impose(std::vector<NumberedPage>(1), Cells(2, 1), slots);
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  EXPECT_EQ(Count(SideContent(*imposed, 1), "/Fm1 Do Q "), 2U);
  const std::string decoded = testing::DecodedFile(imposed->bytes);
  EXPECT_EQ(Count(decoded, "/Subtype /Form"), 1U) << decoded;
}

// Pages 1 to 4 name one content stream and one resources dictionary; page 5
// names them too but shows another crop box.
TEST(ImposePages, PagesThatDrawAlikeShareOneForm) {
  const std::string content = "BT /F1 30 Tf 40 150 Td (ALIKE) Tj ET";
  auto doc = testing::ReadMemory(std::make_shared<const std::string>(testing::SharedContentPdf(
                                     content, {"", "", "", "", "/CropBox [0 0 200 200]"})),
                                 "shared");
  ASSERT_TRUE(doc) << doc.error().text();
  // Five slots on a 2x1 grid make three sides. Pages 1 to 4 should share one form and page 5
  // should get its own, so ALIKE shows twice on sides 1 and 2 and once on side 3, as the loop
  // below checks.
  const std::vector<Slot> slots = {{1}, {2}, {3, true}, {4}, {5}};
  ASSERT_TRUE(ImposePages(*doc, {400, 300}, {.cols = 2, .rows = 1}, slots));
  std::string bytes;
  vexlor::StringSink sink(bytes);
  ASSERT_TRUE(doc->Write(sink));

  const std::string decoded = testing::DecodedFile(bytes);
  // Two forms: one for pages 1 to 4 and one for page 5, whose crop box differs.
  EXPECT_EQ(Count(decoded, "/Subtype /Form"), 2U);
  // ... with one copy of the resources dictionary the pages share.
  EXPECT_EQ(Count(decoded, "/BaseFont /Helvetica"), 1U) << decoded;
  // Both forms hold the page's bytes as they are encoded.
  EXPECT_EQ(Count(bytes, testing::HexEncoded(content)), 2U);
  testing::TempFile file("alike.pdf", bytes);
  const auto sides = testing::WordsOf(file.path());
  ASSERT_EQ(sides.size(), 3U);
  for (std::size_t side = 0; side < sides.size(); ++side) {
    std::size_t shown = 0;
    for (const auto& word : sides[side].words) shown += word.text == "ALIKE";
    EXPECT_EQ(shown, side < 2 ? 2U : 1U) << side;
  }
}

TEST(ImposePages, PageWithoutContentLeavesItsCellEmpty) {
  std::vector<NumberedPage> pages(2);
  // Page 1 has no content, so its cell gets no draw at all; side 1 holds only page 2's form at x
  // 200.
  pages[0].without_content = true;
  const Layout layout = Cells(2, 1);
  const std::vector<Slot> slots = {{1}, {2}};
  auto imposed = Impose(pages, layout, slots);
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  EXPECT_EQ(SideContent(*imposed, 1),
            "q 1.00000 0.00000 0.00000 1.00000 200.00000 0.00000 cm /Fm2 Do Q ");
  EXPECT_EQ(ViewerProblems(pages, layout, slots, imposed->bytes), std::vector<std::string>{});
}

TEST(ImposePages, FailureLeavesTheOldPages) {
  auto doc = testing::ReadMemory(
      std::make_shared<const std::string>(testing::NumberedPdf(std::vector<NumberedPage>(2))),
      "numbered");
  ASSERT_TRUE(doc.has_value());
  // Page 7 is past the document's two pages. The run fails with vexlor's error, and the count
  // stays 2, so the source pages are not replaced.
  const std::vector<Slot> slots = {{1}, {7}};
  auto done = ImposePages(*doc, {400, 300}, {.cols = 2, .rows = 1}, slots);
  ASSERT_FALSE(done.has_value());
  EXPECT_EQ(done.error().text(), "vexlor: page 7 not found, document has 2 pages");
  EXPECT_EQ(doc->PageCount(), 2);
}

TEST(ImposePages, PagesSmallerThanTheirCellsShowUnscaledAndCentred) {
  const Layout layout{.side = {500, 700}, .grid = {.cols = 2, .rows = 1}};
  // Cells are 250 x 700. The 200 x 300 pages are not scaled up but centred: x (250 - 200) / 2 = 25
  // and y (700 - 300) / 2 = 200. The second cell adds 250, giving 275.
  auto imposed = Impose(std::vector<NumberedPage>(2), layout, {{1}, {2}});
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  // The media box is the given side size, not a multiple of the page size.
  EXPECT_EQ(imposed->document.PageAt(1)->Geometry().media_box, (vexlor::Rect{0, 0, 500, 700}));
  // 200 x 300 pages in 250 x 700 cells: unscaled, centred.
  EXPECT_EQ(SideContent(*imposed, 1),
            "q 1.00000 0.00000 0.00000 1.00000 25.00000 200.00000 cm /Fm1 Do Q "
            "q 1.00000 0.00000 0.00000 1.00000 275.00000 200.00000 cm /Fm2 Do Q ");
}

TEST(ImposePages, AGridWithoutCellsFails) {
  const std::pair<Grid, const char*> cases[] = {
      {{.cols = 2, .rows = 0}, "booklet: no cells for grid 2x0"},
      {{.cols = 0, .rows = 1}, "booklet: no cells for grid 0x1"},
  };
  for (const auto& [grid, message] : cases) {
    // The document is read again for each case, so each run starts from an unimposed document. The
    // count check then shows that the refused grid left it unchanged.
    auto doc = testing::ReadMemory(
        std::make_shared<const std::string>(testing::NumberedPdf(std::vector<NumberedPage>(2))),
        "numbered");
    ASSERT_TRUE(doc.has_value());
    const std::vector<Slot> slots = {{1}, {2}};
    auto done = ImposePages(*doc, {400, 300}, grid, slots);
    ASSERT_FALSE(done.has_value()) << message;
    EXPECT_EQ(done.error().text(), message);
    EXPECT_EQ(doc->PageCount(), 2);
  }
}

}  // namespace
}  // namespace imposer::booklet

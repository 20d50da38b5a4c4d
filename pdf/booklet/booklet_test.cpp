#include "pdf/booklet/booklet.hpp"

#include <gtest/gtest.h>

#include "pdf/booklet/test_sheets.hpp"
#include "pdf/booklet/tile_content.hpp"
#include "pdf/vexlor/byte_sink.hpp"
#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/paper_sizes.hpp"

namespace imposer::booklet {
namespace {

using testing::NumberedPage;

// The list as given, whatever the engine asks.
OrderingFunc fixed(std::vector<BookletPage> slots) {
  return [slots](const NUp&, const std::vector<int>&, int) { return slots; };
}

PageSelection allPages(int count) {
  PageSelection selection;
  for (int p = 1; p <= count; ++p) selection[p] = true;
  return selection;
}

NUp grid(double cols, double rows, vexlor::Dim cell = {200, 300}) {
  NUp nup = DefaultBookletNUp();
  nup.Grid = {cols, rows};
  nup.PageDim = vexlor::Dim{cols * cell.width, rows * cell.height};
  return nup;
}

struct Imposed {
  vexlor::Document document;
  std::string bytes;
};

base::Result<Imposed> impose(const std::vector<NumberedPage>& pages, const NUp& nup,
                             const std::vector<BookletPage>& slots) {
  auto doc = vexlor::Document::ReadBytes(
      std::make_shared<const std::string>(testing::NumberedPdf(pages)), "numbered");
  if (!doc) return base::fail(doc.error());
  if (auto done = BookletFromPdfWithOrdering(*doc, allPages(static_cast<int>(pages.size())), nup,
                                             fixed(slots));
      !done)
    return base::fail(done.error());
  std::string out;
  vexlor::StringSink sink(out);
  if (auto written = doc->Write(sink); !written) return base::fail(written.error());
  return Imposed{std::move(*doc), std::move(out)};
}

std::string sideContent(const Imposed& imposed, int side) {
  auto page = imposed.document.PageAt(side);
  if (!page) return "error: " + page.error().text();
  auto content = page->DecodedContent();
  if (!content) return "error: " + content.error().text();
  return *content;
}

// What a viewer finds on the written sides, checked slot by slot.
std::vector<std::string> viewerProblems(const std::vector<NumberedPage>& pages, const NUp& nup,
                                        const std::vector<BookletPage>& slots,
                                        const std::string& bytes) {
  testing::TempFile file("imposed.pdf", bytes);
  return testing::MisplacedNumbers(pages, slots, RectsForGrid(nup), testing::WordsOf(file.path()));
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(BookletFromPdfWithOrdering, SlotsFillCellsSideBySide) {
  const std::vector<NumberedPage> pages(4);
  const NUp nup = grid(2, 1);
  const std::vector<BookletPage> slots = {{4}, {1}, {2}, {3}};
  auto imposed = impose(pages, nup, slots);
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  ASSERT_EQ(imposed->document.PageCount(), 2);
  EXPECT_EQ(sideContent(*imposed, 1),
            "q 1.00000 0.00000 0.00000 1.00000 0.00000 0.00000 cm /Fm4 Do Q "
            "q 1.00000 0.00000 0.00000 1.00000 200.00000 0.00000 cm /Fm1 Do Q ");
  EXPECT_EQ(sideContent(*imposed, 2),
            "q 1.00000 0.00000 0.00000 1.00000 0.00000 0.00000 cm /Fm2 Do Q "
            "q 1.00000 0.00000 0.00000 1.00000 200.00000 0.00000 cm /Fm3 Do Q ");
  EXPECT_EQ(viewerProblems(pages, nup, slots, imposed->bytes), std::vector<std::string>{});
  EXPECT_EQ(testing::QpdfCheckProblems(testing::TempFile("check.pdf", imposed->bytes).path()), "");
}

TEST(BookletFromPdfWithOrdering, ShortListLeavesTheLastCellsEmpty) {
  const std::vector<NumberedPage> pages(3);
  const NUp nup = grid(2, 2);
  const std::vector<BookletPage> slots = {{1}, {2}, {3}};
  auto imposed = impose(pages, nup, slots);
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  EXPECT_EQ(imposed->document.PageCount(), 1);
  EXPECT_EQ(count(sideContent(*imposed, 1), " Do Q "), 3U);
  EXPECT_EQ(viewerProblems(pages, nup, slots, imposed->bytes), std::vector<std::string>{});
}

TEST(BookletFromPdfWithOrdering, EmptyListGivesOneEmptySide) {
  auto imposed = impose(std::vector<NumberedPage>(2), grid(2, 1), {});
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  ASSERT_EQ(imposed->document.PageCount(), 1);
  auto content = imposed->document.PageAt(1)->DecodedContent();
  EXPECT_TRUE(!content || content->empty());
  EXPECT_EQ(imposed->document.PageAt(1)->Geometry().media_box, (vexlor::Rect{0, 0, 400, 300}));
}

TEST(BookletFromPdfWithOrdering, BlankSlotsFilledOnlyWithABackgroundColour) {
  const std::vector<BookletPage> slots = {{1}, {0, false, true}};
  auto plain = impose(std::vector<NumberedPage>(1), grid(2, 1), slots);
  ASSERT_TRUE(plain.has_value()) << plain.error().text();
  EXPECT_EQ(sideContent(*plain, 1),
            "q 1.00000 0.00000 0.00000 1.00000 0.00000 0.00000 cm /Fm1 Do Q ");

  NUp white = grid(2, 1);
  white.BgColor = Colour32{1, 1, 1};
  auto filled = impose(std::vector<NumberedPage>(1), white, slots);
  ASSERT_TRUE(filled.has_value()) << filled.error().text();
  EXPECT_EQ(sideContent(*filled, 1),
            "q 1.00000 0.00000 0.00000 1.00000 0.00000 0.00000 cm /Fm1 Do Q "
            "q 1.00 1.00 1.00 RG 1.00 1.00 1.00 rg 200.00 0.00 200.00 300.00 re B Q ");
}

TEST(BookletFromPdfWithOrdering, PagesShowAsAViewerShowsTheSource) {
  // Each page is shown 200 wide and 300 high, however its boxes and /Rotate say so.
  std::vector<NumberedPage> pages(6);
  pages[1].mediaBox = {0, 0, 300, 200};
  pages[1].rotate = 90;
  pages[2].mediaBox = {0, 0, 300, 200};
  pages[2].rotate = 270;
  pages[3].mediaBox = {-50, -20, 350, 420};
  pages[3].cropBox = vexlor::Rect{50, 80, 250, 380};
  pages[4].inheritsResources = true;
  pages[5].mediaBox = {0, 0, 300, 200};
  pages[5].rotate = -90;
  const NUp nup = grid(3, 2);
  const std::vector<BookletPage> slots = {{1},       {2},       {3},       {4},
                                          {5},       {6},       {1, true}, {2, true},
                                          {3, true}, {4, true}, {5, true}, {6, true}};
  auto imposed = impose(pages, nup, slots);
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  EXPECT_EQ(viewerProblems(pages, nup, slots, imposed->bytes), std::vector<std::string>{});
  // The quarter-turned page's form begins by turning its content into the exchanged box.
  EXPECT_EQ(count(testing::DecodedFile(imposed->bytes),
                  "0.00000 -1.00000 1.00000 0.00000 0.00000 300.00000 cm BT"),
            1U);
}

TEST(BookletFromPdfWithOrdering, PagesTurnIntoCellsOfTheOtherOrientation) {
  const std::vector<NumberedPage> pages(4);
  const NUp nup = grid(1, 2, {300, 200});
  const std::vector<BookletPage> slots = {{1}, {2, true}, {3, true}, {4}};
  auto imposed = impose(pages, nup, slots);
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  EXPECT_EQ(viewerProblems(pages, nup, slots, imposed->bytes), std::vector<std::string>{});
}

TEST(BookletFromPdfWithOrdering, PagePlacedTwiceDrawsOneFormTwice) {
  const std::vector<BookletPage> slots = {{1}, {1, true}};
  auto imposed = impose(std::vector<NumberedPage>(1), grid(2, 1), slots);
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  EXPECT_EQ(count(sideContent(*imposed, 1), "/Fm1 Do Q "), 2U);
  const std::string decoded = testing::DecodedFile(imposed->bytes);
  EXPECT_EQ(count(decoded, "/Subtype /Form"), 1U) << decoded;
}

// Pages 1 to 4 name one content stream and one resources dictionary; page 5
// names them too but shows another crop box.
TEST(BookletFromPdfWithOrdering, PagesThatDrawAlikeShareOneForm) {
  const std::string content = "BT /F1 30 Tf 40 150 Td (ALIKE) Tj ET";
  auto doc = vexlor::Document::ReadBytes(
      std::make_shared<const std::string>(
          vexlor::testing::SharedContentPdf(content, {"", "", "", "", "/CropBox [0 0 200 200]"})),
      "shared");
  ASSERT_TRUE(doc) << doc.error().text();
  ASSERT_TRUE(BookletFromPdfWithOrdering(*doc, allPages(5), grid(2, 1),
                                         fixed({{1}, {2}, {3, true}, {4}, {5}})));
  std::string bytes;
  vexlor::StringSink sink(bytes);
  ASSERT_TRUE(doc->Write(sink));

  EXPECT_EQ(count(testing::DecodedFile(bytes), "/Subtype /Form"), 2U);
  // Both forms hold the page's bytes as they are encoded.
  EXPECT_EQ(count(bytes, vexlor::testing::HexEncoded(content)), 2U);
  testing::TempFile file("alike.pdf", bytes);
  const auto sides = testing::WordsOf(file.path());
  ASSERT_EQ(sides.size(), 3U);
  for (std::size_t side = 0; side < sides.size(); ++side) {
    std::size_t shown = 0;
    for (const auto& word : sides[side].words) shown += word.text == "ALIKE";
    EXPECT_EQ(shown, side < 2 ? 2U : 1U) << side;
  }
}

TEST(BookletFromPdfWithOrdering, PageWithoutContentLeavesItsCellEmpty) {
  std::vector<NumberedPage> pages(2);
  pages[0].withoutContent = true;
  const NUp nup = grid(2, 1);
  const std::vector<BookletPage> slots = {{1}, {2}};
  auto imposed = impose(pages, nup, slots);
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  EXPECT_EQ(sideContent(*imposed, 1),
            "q 1.00000 0.00000 0.00000 1.00000 200.00000 0.00000 cm /Fm2 Do Q ");
  EXPECT_EQ(viewerProblems(pages, nup, slots, imposed->bytes), std::vector<std::string>{});
}

TEST(BookletFromPdfWithOrdering, FailureLeavesTheOldPages) {
  auto doc = vexlor::Document::ReadBytes(
      std::make_shared<const std::string>(testing::NumberedPdf(std::vector<NumberedPage>(2))),
      "numbered");
  ASSERT_TRUE(doc.has_value());
  const std::vector<BookletPage> slots = {{1}, {7}};
  auto done = BookletFromPdfWithOrdering(*doc, allPages(2), grid(2, 1), fixed(slots));
  ASSERT_FALSE(done.has_value());
  EXPECT_EQ(done.error().text(), "vexlor: page 7 not found, document has 2 pages");
  EXPECT_EQ(doc->PageCount(), 2);
}

TEST(BookletFromPdfWithOrdering, PaperNameGivesTheSideWithoutPageDim) {
  NUp nup = grid(2, 1);
  nup.PageDim.reset();
  nup.PageSize = "Letter";
  auto imposed = impose(std::vector<NumberedPage>(2), nup, {{1}, {2}});
  ASSERT_TRUE(imposed.has_value()) << imposed.error().text();
  EXPECT_EQ(imposed->document.PageAt(1)->Geometry().media_box, (vexlor::Rect{0, 0, 612, 792}));
  // 200 x 300 pages in 306 x 792 cells: unscaled, centred.
  EXPECT_EQ(sideContent(*imposed, 1),
            "q 1.00000 0.00000 0.00000 1.00000 53.00000 246.00000 cm /Fm1 Do Q "
            "q 1.00000 0.00000 0.00000 1.00000 359.00000 246.00000 cm /Fm2 Do Q ");
}

TEST(BookletFromPdfWithOrdering, SettingsWithoutCellsOrSizeFail) {
  NUp unknownPaper = grid(2, 1);
  unknownPaper.PageDim.reset();
  unknownPaper.PageSize = "NoSuchPaper";
  NUp otherOrder = grid(2, 1);
  otherOrder.Orient = 2;
  NUp noRows = grid(2, 1);
  noRows.Grid.height = 0;
  const std::pair<NUp, const char*> cases[] = {
      {unknownPaper, "booklet: unknown paper size \"NoSuchPaper\""},
      {otherOrder, "booklet: no cells for grid 2x1 in order 2"},
      {noRows, "booklet: no cells for grid 2x0 in order 0"},
  };
  for (const auto& [nup, message] : cases) {
    auto doc = vexlor::Document::ReadBytes(
        std::make_shared<const std::string>(testing::NumberedPdf(std::vector<NumberedPage>(2))),
        "numbered");
    ASSERT_TRUE(doc.has_value());
    auto done = BookletFromPdfWithOrdering(*doc, allPages(2), nup, fixed({{1}, {2}}));
    ASSERT_FALSE(done.has_value()) << message;
    EXPECT_EQ(done.error().text(), message);
    EXPECT_EQ(doc->PageCount(), 2);
  }
}

}  // namespace
}  // namespace imposer::booklet

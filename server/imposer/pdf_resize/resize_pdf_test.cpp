#include "server/imposer/pdf_resize/resize_pdf.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "pdf/vexlor/print_boxes.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/raster.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/pdf/documents.hpp"
#include "testing/pdf/print_ready.hpp"

namespace imposer::pdf_resize {
namespace {

using testing::TestPage;
using testing::TestPdf;
constexpr double kPt = 2.8346456692913384;

// Pages of 100 x 200 mm, wholly black.
std::string BlackPages(int count, const std::string& header = "%PDF-1.4") {
  TestPdf pdf{.header = header};
  for (int i = 0; i < count; ++i)
    pdf.pages.push_back(TestPage{.width = 100 * kPt,
                                 .height = 200 * kPt,
                                 .content = {fmt::format("0 0 {} {} re f", 100 * kPt, 200 * kPt)}});
  return testing::Serialise(pdf);
}

// Every page centred.
vexlor::Anchor Centred(int) { return vexlor::Anchor::Center; }

// The document in the PDF file at `path`, as the stages share it.
std::shared_ptr<const vexlor::Document> Read(const std::string& path) {
  auto doc = utils::ReadPdf(path);
  EXPECT_TRUE(doc) << doc.error().text();
  return std::make_shared<const vexlor::Document>(std::move(*doc));
}

// Where the black lands on output page `page`, one pixel per millimetre.
imposer::testing::Raster::Box BlackOn(const vexlor::Document& doc, int page) {
  testing::TempDir dir;
  EXPECT_TRUE(utils::WritePdf(doc, dir / "out.pdf"));
  return imposer::testing::RasterOfFile(dir / "out.pdf", page).DarkBox(128);
}

TEST(ResizeDocument, PagesAnchoredByModeAndBinding) {
  testing::TempDir dir;
  const auto source = Read(dir.Write("source.pdf", BlackPages(2)));
  const struct {
    api::Mode mode;
    const char* binding;
    imposer::testing::Raster::Box page1, page2;  // x0 y0 x1 y1 in mm from the top left
  } cases[] = {
      {api::Mode::kBooklet, "side", {0, 48, 99, 248}, {110, 48, 209, 248}},
      {api::Mode::kBooklet, "top", {55, 0, 154, 199}, {55, 97, 154, 296}},
      {api::Mode::kPerfect, "side", {55, 48, 154, 248}, {55, 48, 154, 248}},
  };
  for (const auto& c : cases) {
    const auto anchor_of = [&c](int page) {
      return PageAnchor(c.mode, api::Binding(c.binding), page);
    };
    auto doc = ResizeDocument(source, 2, anchor_of, 100, 200, 100, 200, 210, 297);
    ASSERT_TRUE(doc) << doc.error().text();
    ASSERT_EQ(doc->PageCount(), 2);
    const std::pair<int, imposer::testing::Raster::Box> expected[] = {{1, c.page1}, {2, c.page2}};
    for (const auto& [page, box] : expected) {
      const auto got = BlackOn(*doc, page);
      EXPECT_NEAR(got.x0, box.x0, 1)
          << static_cast<int>(c.mode) << " " << c.binding << " page " << page;
      EXPECT_NEAR(got.y0, box.y0, 1)
          << static_cast<int>(c.mode) << " " << c.binding << " page " << page;
      EXPECT_NEAR(got.x1, box.x1, 1)
          << static_cast<int>(c.mode) << " " << c.binding << " page " << page;
      EXPECT_NEAR(got.y1, box.y1, 1)
          << static_cast<int>(c.mode) << " " << c.binding << " page " << page;
    }
  }
}

TEST(ResizeDocument, RelativeScaleFitsTheResizedSize) {
  testing::TempDir dir;
  const auto source = Read(dir.Write("source.pdf", BlackPages(1)));
  // Portrait source: its height becomes the resized height, 150 of 300 mm.
  auto doc = ResizeDocument(source, 1, Centred, 100, 200, 150, 150, 300, 300);
  ASSERT_TRUE(doc) << doc.error().text();
  const auto got = BlackOn(*doc, 1);
  EXPECT_NEAR(got.y1 - got.y0, 149, 1);
  EXPECT_NEAR(got.x1 - got.x0, 74, 1);
  EXPECT_NEAR(got.x0, 112, 1);
}

TEST(ResizeDocument, RotatedCroppedSourceComesOutAsAViewerShowsIt) {
  testing::TempDir dir;
  // A 300 x 200 point crop of a larger page, turned a quarter; black in the
  // crop's left 50 points, which a viewer shows as the top strip.
  TestPdf pdf{.pages = {TestPage{.width = 400,
                                 .height = 300,
                                 .rotate = 90,
                                 .content = {"0 0 400 300 re 0.5 g f 0 g 100 50 50 200 re f"},
                                 .extra = "/CropBox [100 50 400 250]"}}};
  const std::string source = dir.Write("rotated.pdf", testing::Serialise(pdf));
  const double w = 200 / kPt;
  const double h = 300 / kPt;
  auto doc = ResizeDocument(Read(source), 1, Centred, w, h, w, h, w, h);
  ASSERT_TRUE(doc) << doc.error().text();
  ASSERT_TRUE(utils::WritePdf(*doc, dir / "out.pdf"));
  const auto shown = imposer::testing::RasterOfFile(source, 1, 72);
  const auto resized = imposer::testing::RasterOfFile(dir / "out.pdf", 1, 72);
  ASSERT_EQ(resized.width, shown.width);
  ASSERT_EQ(resized.height, shown.height);
  EXPECT_EQ(resized.width, 200);
  const auto black_shown = shown.DarkBox(30);
  const auto black_resized = resized.DarkBox(30);
  EXPECT_EQ(black_resized.y0, 0);
  EXPECT_NEAR(black_resized.y1, 49, 1);
  EXPECT_NEAR(black_resized.x1, 199, 1);
  EXPECT_NEAR(black_resized.y1, black_shown.y1, 1);
  EXPECT_EQ(resized.CountDarker(200), shown.CountDarker(200));
}

TEST(ResizeDocument, PdfTwoSourceFailsWithTheLibraryError) {
  testing::TempDir dir;
  const auto source = Read(dir.Write("v2.pdf", BlackPages(1, "%PDF-2.0")));
  const auto doc = ResizeDocument(source, 1, Centred, 100, 200, 100, 200, 210, 297);
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().text(), "vexlor: PDF 2.0 unsupported for this operation");
}

TEST(ResizeDocument, ScaleFailureComesFirst) {
  // No source is needed to refuse an impossible resize.
  const auto doc = ResizeDocument(nullptr, 1, Centred, 210, 297, 220, 300, 210, 297);
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().text(),
            "unsupported resize - must have resized <= output. input:210.0x297.0, "
            "resized:220.0x300.0, out:210.0x297.0mm");
}

}  // namespace
}  // namespace imposer::pdf_resize

namespace imposer::pdf_resize {
namespace {

using imposer::testing::Colours;
using imposer::testing::Raster;
using testing::ColourBytes;
using testing::PrintReadyColour;

// A5 pages with 3 mm of bleed put onto A4 pages that keep 3 mm of bleed, at
// their natural size: the trim lands where it is anchored on the
// new trim, the artwork runs 3 mm beyond it, and the rest stays white.
TEST(ResizeToTrimInPlace, TrimAnchoredOnTheTrimWithItsBleed) {
  const auto bytes =
      std::make_shared<const std::string>(testing::PrintReadyPdf(testing::PrintReady{.pages = 2}));
  const auto booklet = [](int page) {
    return PageAnchor(api::Mode::kBooklet, api::Binding::Of("side"), page);
  };
  const struct {
    const char* name;
    AnchorOfPage anchor_of;
    int page;
    Raster::Box colour;  // millimetres from the top left of the 216 x 303 mm page
  } cases[] = {
      {"centred", Centred, 1, {31, 44, 184, 259}},
      {"booklet odd page left", booklet, 1, {0, 44, 153, 259}},
      {"booklet even page right", booklet, 2, {62, 44, 215, 259}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = testing::ReadMemory(bytes, "ready");
    ASSERT_TRUE(doc) << doc.error().text();
    auto resized = ResizeToTrimInPlace(*doc, c.anchor_of, {148, 210}, {148, 210}, {210, 297}, 3);
    ASSERT_TRUE(resized) << resized.error().text();
    auto page = doc->PageAt(c.page);
    ASSERT_TRUE(page);
    const vexlor::Rect media{0, 0, 216 * kPt, 303 * kPt};
    EXPECT_NEAR(page->Geometry().media_box.urx, media.urx, 0.01);
    EXPECT_NEAR(page->Geometry().media_box.ury, media.ury, 0.01);
    const vexlor::PrintBoxes boxes = vexlor::ReadPrintBoxes(*page);
    EXPECT_TRUE(boxes.given);
    EXPECT_NEAR(boxes.bleed.urx, media.urx, 0.01);
    EXPECT_NEAR(boxes.trim.llx, 3 * kPt, 0.01);
    EXPECT_NEAR(boxes.trim.lly, 3 * kPt, 0.01);
    EXPECT_NEAR(boxes.trim.urx, 213 * kPt, 0.01);
    EXPECT_NEAR(boxes.trim.ury, 300 * kPt, 0.01);

    testing::TempDir dir;
    ASSERT_TRUE(utils::WritePdf(*doc, dir / "out.pdf"));
    const Raster raster =
        imposer::testing::RasterOfFile(dir / "out.pdf", c.page, 25.4, Colours::kRgb);
    ASSERT_NEAR(raster.width, 216, 1);
    const auto colour = ColourBytes(PrintReadyColour(c.page));
    // Inside the colour, away from its edges and the number at the centre.
    const Raster::Box inside{c.colour.x0 + 1, c.colour.y0 + 1, c.colour.x1 - 1, c.colour.y1 - 1};
    const int cx = (c.colour.x0 + c.colour.x1) / 2, cy = (c.colour.y0 + c.colour.y1) / 2;
    const Raster::Box number{cx - 15, cy - 12, cx + 15, cy + 12};
    EXPECT_EQ(raster.CountOff(inside, colour, 8, &number), 0);
    EXPECT_GT(raster.CountOff(number, colour, 8), 0);  // the number is there
    // White all round it, where the page has room.
    const Raster::Box page_box{0, 0, raster.width - 1, raster.height - 1};
    const Raster::Box drawn{c.colour.x0 - 1, c.colour.y0 - 1, c.colour.x1 + 1, c.colour.y1 + 1};
    EXPECT_EQ(raster.CountOff(page_box, {255, 255, 255}, 8, &drawn), 0);
  }
}

}  // namespace
}  // namespace imposer::pdf_resize

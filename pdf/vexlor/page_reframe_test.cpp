// Pages made larger in place, what they showed in their middle.
#include "pdf/vexlor/page_reframe.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <array>
#include <filesystem>
#include <fstream>

#include "base/error.hpp"
#include "pdf/vexlor/errors.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/raster.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::vexlor {
namespace {

using testing::ContentsForm;
using testing::PageWordCentres;
using testing::ReadBack;
using testing::ReadTestPdf;
using testing::TestPage;
using testing::TestPdf;
using testing::WordCentres;

const std::string kHelvetica = std::string("/Resources ") + testing::kHelveticaResources;

// A page whose crop box [20 20 180 280] holds a word near its top-left corner.
TestPage CornerPage(int rotate) {
  return TestPage{.width = 200,
                  .height = 300,
                  .rotate = rotate,
                  .content = {"BT /F1 10 Tf 25 265 Td (TL) Tj ET"},
                  .extra = "/CropBox [20 20 180 280] " + kHelvetica};
}

// The word TL lands where the crop box, turned as a viewer shows it and
// centred on the new page, puts it.
TEST(CentrePagesOn, ShowsEachPageAsAViewerDidInTheMiddle) {
  struct Case {
    const char* name;
    TestPdf pdf;
    std::pair<double, double> tl;  // TL's centre from the top-left corner of the new page
  };
  // The shown crop box is 160 x 260 (260 x 160 turned); on a 400 x 500 page
  // its corner lies at (120, 120) (or (70, 170) turned) from the top-left.
  // TL is 5 to ~20 points right of the crop box's left edge and ~10 below its top.
  const Case cases[] = {
      {"upright", TestPdf{.pages = {CornerPage(0)}}, {120 + 12, 120 + 10}},
      {"turned 90", TestPdf{.pages = {CornerPage(90)}}, {70 + 260 - 10, 170 + 12}},
      {"turned 180", TestPdf{.pages = {CornerPage(180)}}, {120 + 160 - 12, 120 + 260 - 10}},
      {"turned by the tree",
       TestPdf{.pages = {CornerPage(0)}, .pages_extra = "/Rotate 90"},
       {70 + 260 - 10, 170 + 12}},
      {"several streams",
       TestPdf{.pages = {TestPage{.width = 200,
                                  .height = 300,
                                  .content = {"BT /F1 10 Tf 25 265 Td", "(TL) Tj ET"},
                                  .contents = ContentsForm::DirectArray,
                                  .extra = "/CropBox [20 20 180 280] " + kHelvetica}}},
       {120 + 12, 120 + 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = ReadTestPdf(c.pdf);
    ASSERT_TRUE(CentrePagesOn(doc, {400, 500}));
    Document sheet = ReadBack(doc);
    const PageGeometry& g = sheet.PageAt(1)->Geometry();
    EXPECT_EQ(g.media_box, (Rect{0, 0, 400, 500}));
    EXPECT_EQ(g.crop_box, g.media_box);
    EXPECT_EQ(g.rotation, 0);
    const PageWordCentres words = WordCentres(sheet, 1);
    EXPECT_DOUBLE_EQ(words.width, 400);
    ASSERT_TRUE(words.at.contains("TL"));
    EXPECT_NEAR(words.at.at("TL").first, c.tl.first, 8);
    EXPECT_NEAR(words.at.at("TL").second, c.tl.second, 8);
  }
}

TEST(CentrePagesOn, AnInheritedCropBoxNoLongerCutsThePage) {
  Document doc =
      ReadTestPdf(TestPdf{.pages = {TestPage{.width = 100,
                                             .height = 100,
                                             .content = {"BT /F1 10 Tf 10 10 Td (LOW) Tj ET"},
                                             .extra = kHelvetica}},
                          .pages_extra = "/CropBox [0 0 100 100]"});
  ASSERT_TRUE(CentrePagesOn(doc, {300, 300}));
  Document sheet = ReadBack(doc);
  EXPECT_EQ(sheet.PageAt(1)->Geometry().crop_box, (Rect{0, 0, 300, 300}));
  const PageWordCentres words = WordCentres(sheet, 1);
  ASSERT_TRUE(words.at.contains("LOW"));
  EXPECT_NEAR(words.at.at("LOW").second, 300 - 100 - 10 - 3, 6);
}

// Nothing a page draws is copied: one content stream is written once, and
// the old page's annotations go with the old page.
TEST(CentrePagesOn, KeepsTheContentStreamAsItIsAndDropsThePagesOwnEntries) {
  const std::string marker = "(CONTENTMARKER) pop ";
  std::string big = marker;
  for (int i = 0; i < 2000; ++i) big += "0 0 m 10 10 l S\n";
  Document doc = ReadTestPdf(
      TestPdf{.pages = {TestPage{.content = {big},
                                 .extra = "/Annots [<< /Type /Annot /Subtype /Square "
                                          "/Rect [0 0 10 10] >>] /Group << /S /Transparency >>"}}});
  ASSERT_TRUE(CentrePagesOn(doc, {1000, 1000}));
  auto bytes = doc.WriteToMemory();
  ASSERT_TRUE(bytes);
  std::size_t count = 0;
  for (auto at = (*bytes)->find(marker); at != std::string::npos;
       at = (*bytes)->find(marker, at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << "the test source's content is not compressed, so it shows as it is";
  EXPECT_EQ((*bytes)->find("/Annots"), std::string::npos);
  EXPECT_EQ((*bytes)->find("/Transparency"), std::string::npos);
  EXPECT_EQ(*ReadBack(doc).PageAt(1)->DecodedContent(),
            "q 1.00000 0.00000 0.00000 1.00000 202.36200 79.05500 cm /Fm0 Do Q ");
}

TEST(CentrePagesOn, RefusesWithNoPageChanged) {
  struct Case {
    const char* name;
    TestPdf pdf;
    std::string error;
  };
  const Case cases[] = {
      {"too large",
       TestPdf{
           .pages = {TestPage{.width = 100, .height = 100}, TestPage{.width = 300, .height = 100}}},
       "vexlor: page 2 (300.0x100.0 pt) is larger than 200.0x200.0 pt"},
      {"PDF 2.0", TestPdf{.pages = {TestPage{.width = 100, .height = 100}}, .header = "%PDF-2.0"},
       "vexlor: PDF 2.0 unsupported for this operation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = ReadTestPdf(c.pdf);
    auto centred = CentrePagesOn(doc, {200, 200});
    ASSERT_FALSE(centred);
    EXPECT_EQ(centred.error().text(), c.error);
    EXPECT_EQ(ReadBack(doc).PageAt(1)->Geometry().media_box, (Rect{0, 0, 100, 100}));
  }
}

// A page whose artwork covers its whole media box, beyond its bleed box:
// grown around its trim, it shows its artwork up to its old bleed box and
// white beyond, its boxes the trim grown, its /Rotate kept.
TEST(GrowPagesAroundTrim, GrowsTheBoxesAndCutsTheArtworkAtTheOldBleed) {
  Document doc = ReadTestPdf(
      TestPdf{.pages = {TestPage{.width = 500,
                                 .height = 700,
                                 .rotate = 90,
                                 .content = {"0 0 1 rg 0 0 500 700 re f"},
                                 .extra = "/BleedBox [50 50 450 650] /TrimBox [60 60 440 640] "
                                          "/ArtBox [70 70 430 630]"}},
              .pages_extra = "/CropBox [0 0 400 400]"});
  ASSERT_TRUE(GrowPagesAroundTrim(doc, 20));
  const Document grown = ReadBack(doc);
  const PageGeometry& g = grown.PageAt(1)->Geometry();
  EXPECT_EQ(g.media_box, (Rect{40, 40, 460, 660}));
  EXPECT_EQ(g.crop_box, g.media_box) << "the inherited crop box no longer cuts it";
  EXPECT_EQ(g.bleed_box, g.media_box);
  EXPECT_EQ(g.trim_box, (Rect{60, 60, 440, 640}));
  EXPECT_EQ(g.rotation, 90);

  const std::string path = ::testing::TempDir() + "/grown-" + std::to_string(::getpid()) + ".pdf";
  std::ofstream(path, std::ios::binary) << **grown.WriteToMemory();
  // One pixel a point; turned, the page is 620 x 420.
  const auto raster = imposer::testing::RasterOfFile(path, 1, 72, imposer::testing::Colours::kRgb);
  std::filesystem::remove(path);
  ASSERT_EQ(raster.width, 620);
  ASSERT_EQ(raster.height, 420);
  const std::array<unsigned char, 3> blue{0, 0, 255}, white{255, 255, 255};
  EXPECT_EQ(raster.ColourAt(310, 210), blue);
  EXPECT_EQ(raster.ColourAt(15, 15), blue) << "the artwork between the trim and the old bleed";
  for (const auto& [x, y] :
       {std::pair{4, 210}, std::pair{615, 210}, std::pair{310, 4}, std::pair{310, 415}})
    EXPECT_EQ(raster.ColourAt(x, y), white) << x << ", " << y << ": beyond the old bleed box";
}

}  // namespace
}  // namespace imposer::vexlor

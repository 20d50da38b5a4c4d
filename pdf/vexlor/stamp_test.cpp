/*
 * Tests stamping through its public calls. Blank target documents and small hand-written sources
 * are built in memory, stamped, then written out and rasterised at 72 dpi or inspected through the
 * underlying QPDF object. The cases check that refused input leaves the document byte-for-byte
 * unchanged, that one source page becomes one form shared by every page, and that pages stamped
 * alike keep matching drawing keys. They also check that anchors and scales put the source's dark
 * 50 by 20 box where expected.
 */
#include "pdf/vexlor/stamp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "pdf/vexlor/blank_pages.hpp"
#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/internal/qpdf_access.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/raster.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::vexlor {
namespace {

// Each page is 200 by 100 points, which matches the pixel boxes the tests expect at 72 dpi.
Document Blank(int pages, const std::string& background = "#ffffff") {
  auto doc = Document::NewEmpty({200, 100});
  EXPECT_TRUE(doc);
  std::vector<BlankPage> described(pages, {.size = {200, 100}, .background = background});
  EXPECT_TRUE(AppendBlankPages(*doc, described));
  return std::move(*doc);
}

// Each source page is 50 by 20 points and filled by one rectangle, so a stamp of it shows as a
// solid dark box whose edges give its placement; `header` sets the version line that AddStamps
// checks.
std::shared_ptr<const Document> Source(const std::string& header, int pages = 1) {
  testing::TestPdf pdf{.header = header};
  for (int i = 0; i < pages; ++i)
    pdf.pages.push_back({.width = 50, .height = 20, .content = {"0 0 50 20 re f"}});
  auto source =
      testing::ReadMemory(std::make_shared<const std::string>(testing::Serialise(pdf)), "source");
  EXPECT_TRUE(source) << source.error().text();
  return std::make_shared<const Document>(std::move(*source));
}

// Rasterises the written bytes at 72 dpi, so the checks see the document as saved and one pixel is
// one point.
imposer::testing::Raster Shown(const Document& doc, int page) {
  auto bytes = doc.WriteToMemory();
  EXPECT_TRUE(bytes);
  return imposer::testing::RasterOfBytes(**bytes, page, 72);
}

TEST(AppendBlankPages, DescriptionsAreCheckedFirst) {
  auto doc = Document::NewEmpty({10, 10});
  ASSERT_TRUE(doc);
  const struct {
    Dim size;
    const char* message;
  } bad_sizes[] = {
      {{0, 200}, "vexlor: blank page size 0x200 is not positive and finite"},
      {{100, -1}, "vexlor: blank page size 100x-1 is not positive and finite"},
      {{std::nan(""), 200}, "vexlor: blank page size nanx200 is not positive and finite"},
      {{100, HUGE_VAL}, "vexlor: blank page size 100xinf is not positive and finite"},
  };
  for (const auto& bad : bad_sizes) {
    // The bad page comes after a good one, which is not appended either.
    const BlankPage pages[] = {{.size = {100, 200}, .background = "#fff"},
                               {.size = bad.size, .background = "#fff"}};
    auto failed = AppendBlankPages(*doc, pages);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text(), bad.message);
  }
  const BlankPage bad_colour[] = {{.size = {100, 200}, .background = "#ffff"}};
  auto failed = AppendBlankPages(*doc, bad_colour);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(), "vexlor: unparsable colour \"#ffff\"");
  // None of the five failed calls added a page, not even the good page placed before each bad one.
  EXPECT_EQ(doc->PageCount(), 0);
}

TEST(AddStamps, RefusedStampsChangeNothing) {
  const auto v2 = Source("%PDF-2.0");
  const auto good = Source("%PDF-1.7");
  const struct {
    int page;
    Stamp stamp;
    std::string message;
  } cases[] = {
      {3, {.content = PageStamp{good, 1}}, "vexlor: page 3 out of range (document has 2 pages)"},
      {1, {.content = PageStamp{v2, 1}}, "vexlor: PDF 2.0 unsupported for this operation"},
      {1,
       {.content = PageStamp{good, 2}},
       "vexlor: stamp page 2 out of range (source has 1 pages)"},
      {1,
       {.content = TextStamp{.text = "1", .font = "Comic"}},
       "vexlor: unsupported font \"Comic\""},
      {1,
       {.content = TextStamp{.text = "caf\xc3\xa9"}},
       "vexlor: text \"caf\xc3\xa9\" has characters the standard fonts cannot show"},
      {1,
       {.content = TextStamp{.text = "1", .render_mode = 8}},
       "vexlor: text render mode 8 outside 0 to 7"},
  };
  // Each case starts from a fresh two-page document and records its bytes first, so a refusal that
  // changed anything would show as a byte difference.
  for (const auto& c : cases) {
    Document doc = Blank(2);
    const auto before = doc.WriteToMemory();
    StampsByPage stamps;
    stamps[1].push_back({.content = PageStamp{good, 1}});  // valid, and still not drawn
    stamps[c.page].push_back(c.stamp);
    const auto stamped = AddStamps(doc, stamps);
    ASSERT_FALSE(stamped) << c.message;
    EXPECT_EQ(stamped.error().text(), c.message);
    EXPECT_EQ(**doc.WriteToMemory(), **before) << c.message;
  }
  // Besides its message, the version refusal is matched by error kind through base::Is.
  Document doc = Blank(1);
  EXPECT_TRUE(base::Is(AddStamps(doc, {{1, {{.content = PageStamp{v2, 1}}}}}).error(),
                       ErrPdfV2Unsupported()));
}

TEST(AddStamps, OneSourcePageIsOneSharedFormAndTheCatalogSays17) {
  Document doc = Blank(5);
  const auto source = Source("%PDF-1.4");
  StampsByPage stamps;
  for (int page = 1; page <= 5; ++page) stamps[page] = {{.content = PageStamp{source, 1}}};
  ASSERT_TRUE(AddStamps(doc, stamps));
  EXPECT_EQ(doc.Version().Text(), "1.7");
  // Reads the five stamped pages through QPDF and collects every XObject in their resources by
  // object and generation number; a single entry means all five pages point at one imported form.
  QPDF& qpdf = internal::Access::Qpdf(doc);
  std::set<QPDFObjGen> forms;
  for (QPDFObjectHandle page : qpdf.getAllPages()) {
    for (auto& [name, form] : page.getKey("/Resources").getKey("/XObject").getDictAsMap())
      forms.insert(form.getObjGen());
  }
  EXPECT_EQ(forms.size(), 1u);
}

// Pages stamped alike keep drawing alike, so that one form can show them all
// later; a page stamped elsewhere draws otherwise.
TEST(AddStamps, PagesStampedAlikeDrawAlike) {
  Document doc = Blank(4);
  const auto source = Source("%PDF-1.4");
  StampsByPage stamps;
  // Absolute scale 1 keeps the box 50 by 20, so centred on the 200-point width its left edge is at
  // (200 - 50) / 2 = 75.
  const Stamp centred{.content = PageStamp{source, 1}, .scale = {1, true}};
  for (int page = 1; page <= 3; ++page) stamps[page] = {centred};
  Stamp moved = centred;
  moved.anchor = Anchor::Left;
  stamps[4] = {moved};
  ASSERT_TRUE(AddStamps(doc, stamps));
  std::vector<std::string> keys;
  // DrawingKey compares what each page draws: the three centred pages must match, and the
  // left-anchored fourth must not.
  for (int page = 1; page <= 4; ++page) keys.push_back(*doc.PageAt(page)->DrawingKey());
  EXPECT_EQ(keys[0], keys[1]);
  EXPECT_EQ(keys[0], keys[2]);
  EXPECT_NE(keys[0], keys[3]);
  // The last of the pages that share their streams still shows the stamp centred.
  EXPECT_NEAR(Shown(doc, 3).DarkBox(200).x0, 75, 1);
  EXPECT_NEAR(Shown(doc, 4).DarkBox(200).x0, 0, 1);
}

TEST(AddStamps, AnchorsAndScales) {
  const auto source = Source("%PDF-1.4");  // a black 50 x 20 point box
  // Relative 0.5 on the landscape box scales by page width: 0.5 x 200 = 100 points wide and 100 x
  // 20 / 50 = 40 high, centred at x 50 to 149 and y 30 to 69. Boxes are inclusive pixel bounds, so
  // 50 points span 0 to 49.
  const struct {
    Stamp stamp;
    imposer::testing::Raster::Box box;  // pixels = points on a 200 x 100 page, from the top left
  } cases[] = {
      {{.content = PageStamp{source, 1}, .scale = {1, true}, .anchor = Anchor::TopLeft},
       {0, 0, 49, 19}},
      {{.content = PageStamp{source, 1}, .scale = {1, true}, .anchor = Anchor::BottomRight},
       {150, 80, 199, 99}},
      {{.content = PageStamp{source, 1}, .scale = {1, true}, .anchor = Anchor::TopCenter},
       {75, 0, 124, 19}},
      {{.content = PageStamp{source, 1}, .scale = {0.5, false}, .anchor = Anchor::Center},
       {50, 30, 149, 69}},
      {{.content = PageStamp{source, 1}, .anchor = Anchor::Full}, {0, 0, 199, 99}},
      {{.content = PageStamp{source, 1}, .scale = {1, true}}, {75, 40, 124, 59}},
  };
  for (const auto& c : cases) {
    Document doc = Blank(1);
    ASSERT_TRUE(AddStamps(doc, {{1, {c.stamp}}}));
    const auto raster = Shown(doc, 1);
    // Each edge of the dark pixels' bounds may be off by one pixel from rounding.
    const auto box = raster.DarkBox(200);
    EXPECT_NEAR(box.x0, c.box.x0, 1) << box.x0 << " " << box.y0 << " " << box.x1 << " " << box.y1;
    EXPECT_NEAR(box.y0, c.box.y0, 1);
    EXPECT_NEAR(box.x1, c.box.x1, 1);
    EXPECT_NEAR(box.y1, c.box.y1, 1);
    // The middle of the expected box must also be black, so the stamp is filled and not only
    // outlined.
    EXPECT_NEAR(raster.At((c.box.x0 + c.box.x1) / 2, (c.box.y0 + c.box.y1) / 2), 0, 3);
  }
}

}  // namespace
}  // namespace imposer::vexlor

/*
 * Tests reading pages. They cover rotation normalising, resolving media, crop, trim and bleed
 * boxes through inheritance, defaults and clipping, and display sizes turned by quarter turns.
 * They also check telling entries held by reference from direct ones, drawing keys that match only
 * for pages naming the same objects, and decoded content joined across streams. Documents are
 * either hand-written PDF text serialised and read from memory, or corpus files read from disk.
 */
#include "pdf/vexlor/page.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/errors.hpp"
#include "testing/base/corpus.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::vexlor {
namespace {

using testing::ContentsForm;
using testing::TestPage;
using testing::TestPdf;

// Serialises the hand-written PDF and reads it from memory as test.pdf; a read error is reported
// with its text.
Document MustRead(const TestPdf& pdf) {
  auto doc =
      testing::ReadMemory(std::make_shared<const std::string>(testing::Serialise(pdf)), "test.pdf");
  EXPECT_TRUE(doc) << doc.error().text();
  return std::move(*doc);
}

TEST(NormaliseRotation, ShowsMultiplesOfNinetyWithinOneTurn) {
  // Each case is a raw /Rotate and the angle it normalises to. Whole turns are removed, so -450
  // gives 270 and 990 gives 270, and a value that is not a multiple of 90, such as 45 or -30,
  // gives 0.
  const std::vector<std::pair<long long, int>> cases = {
      {0, 0},     {90, 90},    {180, 180}, {270, 270}, {360, 0}, {-90, 270}, {-180, 180},
      {-270, 90}, {-450, 270}, {540, 180}, {990, 270}, {45, 0},  {-30, 0}};
  for (auto [degrees, want] : cases) EXPECT_EQ(NormaliseRotation(degrees), want) << degrees;
}

TEST(PageGeometry, ResolvesInheritedAndDefaultAttributes) {
  struct Case {
    std::string name;
    TestPdf pdf;
    PageGeometry want;
  };
  // Corners are reordered, so [600 800 -10 -20] reads as [-10 -20 600 800]. A crop box is
  // intersected with the media box, so [-50 -50 100 400] on [0 0 200 300] becomes [0 0 100 300],
  // and one wholly outside it falls back to the media box. A page's own /Rotate beats the tree's.
  // A real 90.0 counts as 90, and a name as 0.
  const std::vector<Case> cases = {
      {"own boxes",
       {.pages = {TestPage{.width = 200, .height = 300, .extra = "/CropBox [10 10 190 290]"}}},
       {{0, 0, 200, 300}, {10, 10, 190, 290}, 0}},
      {"inherited from the page tree",
       {.pages = {TestPage{.media_box = ""}},
        .pages_extra = "/MediaBox [0 0 400 500] /Rotate 90 /CropBox [0 0 300 300]"},
       {{0, 0, 400, 500}, {0, 0, 300, 300}, 90}},
      {"page overrides the tree",
       {.pages = {TestPage{.width = 100, .height = 100, .rotate = 180}},
        .pages_extra = "/Rotate 90"},
       {{0, 0, 100, 100}, {0, 0, 100, 100}, 180}},
      {"no media box anywhere: Letter",
       {.pages = {TestPage{.media_box = ""}}},
       {kDefaultMediaBox, kDefaultMediaBox, 0}},
      {"corners in any order",
       {.pages = {TestPage{.media_box = "[600 800 -10 -20]"}}},
       {{-10, -20, 600, 800}, {-10, -20, 600, 800}, 0}},
      {"crop box clipped to the media box",
       {.pages = {TestPage{.width = 200, .height = 300, .extra = "/CropBox [-50 -50 100 400]"}}},
       {{0, 0, 200, 300}, {0, 0, 100, 300}, 0}},
      {"crop box outside the media box",
       {.pages = {TestPage{.width = 200, .height = 300, .extra = "/CropBox [500 500 600 600]"}}},
       {{0, 0, 200, 300}, {0, 0, 200, 300}, 0}},
      {"negative rotation",
       {.pages = {TestPage{.rotate = -90}}},
       {{0, 0, 595.276, 841.89}, {0, 0, 595.276, 841.89}, 270}},
      {"real-valued rotation",
       {.pages = {TestPage{.extra = "/Rotate 90.0"}}},
       {{0, 0, 595.276, 841.89}, {0, 0, 595.276, 841.89}, 90}},
      {"rotation that is not a number",
       {.pages = {TestPage{.extra = "/Rotate /Ninety"}}},
       {{0, 0, 595.276, 841.89}, {0, 0, 595.276, 841.89}, 0}},
  };
  // Each field is compared on its own so that a failure names the one that differs.
  for (const auto& c : cases) {
    Document doc = MustRead(c.pdf);
    auto page = doc.PageAt(1);
    ASSERT_TRUE(page) << c.name;
    EXPECT_EQ(page->Geometry().media_box, c.want.media_box) << c.name;
    EXPECT_EQ(page->Geometry().crop_box, c.want.crop_box) << c.name;
    EXPECT_EQ(page->Geometry().rotation, c.want.rotation) << c.name;
  }
}

// Width and height swap for 90 and 270 and stay for 0 and 180.
TEST(PageGeometry, DisplaySizeTurnsWithTheQuarterTurns) {
  for (auto [rotation, want] : std::vector<std::pair<int, Dim>>{
           {0, {595, 842}}, {90, {842, 595}}, {180, {595, 842}}, {270, {842, 595}}}) {
    PageGeometry g{{0, 0, 595, 842}, {0, 0, 595, 842}, rotation};
    EXPECT_EQ(g.DisplaySize(), want) << rotation;
  }
}

TEST(PageGeometry, TrimAndBleedBoxesDefaultToTheCropBoxWithinTheMediaBox) {
  struct Case {
    std::string name;
    TestPdf pdf;
    Rect trim, bleed;
    Dim shown_trim;
  };
  // Builds a one-page 200 x 300 document with the given extra entries and rotation.
  const auto page = [](std::string extra, int rotate = 0) {
    return TestPdf{.pages = {TestPage{
                       .width = 200, .height = 300, .rotate = rotate, .extra = std::move(extra)}}};
  };
  // The trim and bleed boxes fall back to the crop box when absent, not a rectangle, or wholly
  // outside the media box, and are clipped to the media box otherwise. A TrimBox of [-10 10 190
  // 400] becomes [0 10 190 300], shown 190 x 290. A quarter turn shows a 180 x 280 trim as 280 x
  // 180. Values on the page tree are ignored.
  const std::vector<Case> cases = {
      {"own trim and bleed",
       page("/TrimBox [10 10 190 290] /BleedBox [5 5 195 295]"),
       {10, 10, 190, 290},
       {5, 5, 195, 295},
       {180, 280}},
      {"only a crop box",
       page("/CropBox [20 30 180 270]"),
       {20, 30, 180, 270},
       {20, 30, 180, 270},
       {160, 240}},
      {"no box but the media box", page(""), {0, 0, 200, 300}, {0, 0, 200, 300}, {200, 300}},
      {"trim without bleed: the bleed is the crop box",
       page("/CropBox [1 1 199 299] /TrimBox [10 10 190 290]"),
       {10, 10, 190, 290},
       {1, 1, 199, 299},
       {180, 280}},
      {"boxes beyond the media box are clipped to it",
       page("/TrimBox [-10 10 190 400] /BleedBox [-20 -20 220 320]"),
       {0, 10, 190, 300},
       {0, 0, 200, 300},
       {190, 290}},
      {"a trim outside the media box is the crop box",
       page("/CropBox [20 30 180 270] /TrimBox [500 500 600 600]"),
       {20, 30, 180, 270},
       {20, 30, 180, 270},
       {160, 240}},
      {"a trim that is not a rectangle is the crop box",
       page("/TrimBox [10 10 190]"),
       {0, 0, 200, 300},
       {0, 0, 200, 300},
       {200, 300}},
      {"a quarter turn shows the trim turned",
       page("/TrimBox [10 10 190 290]", 90),
       {10, 10, 190, 290},
       {0, 0, 200, 300},
       {280, 180}},
      {"trim and bleed are not inherited",
       {.pages = {TestPage{.width = 200, .height = 300}},
        .pages_extra = "/TrimBox [10 10 190 290] /BleedBox [5 5 195 295]"},
       {0, 0, 200, 300},
       {0, 0, 200, 300},
       {200, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = MustRead(c.pdf);
    auto page_one = doc.PageAt(1);
    ASSERT_TRUE(page_one);
    const PageGeometry& g = page_one->Geometry();
    EXPECT_EQ(g.trim_box, c.trim);
    EXPECT_EQ(g.bleed_box, c.bleed);
    EXPECT_EQ(g.ShownSize(g.trim_box), c.shown_trim);
  }
}

// A file of eight pages, each with crop, bleed, trim and art boxes of its own,
// turned by 0, 90, 180 and 270 degrees, half of them on a larger media box.
TEST(PageGeometry, CorpusBoxesFile) {
  auto doc = testing::ReadPath(testing::CorpusFile("boxes-crop-bleed-trim-art.pdf"));
  ASSERT_TRUE(doc) << doc.error().text();
  ASSERT_EQ(doc->PageCount(), 8);
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    auto page = doc->PageAt(n);
    ASSERT_TRUE(page);
    const PageGeometry& g = page->Geometry();
    EXPECT_EQ(g.trim_box, (Rect{30, 60, 522, 672}));
    EXPECT_EQ(g.bleed_box, (Rect{20, 40, 552, 712}));
    // Pages 1 to 8 carry 0, 90, 180, 270, 0, 90, 180, 270 degrees; the trim of 522 - 30 by 672 -
    // 60 shows as 492 x 612, or swapped when turned.
    EXPECT_EQ(g.rotation, (n - 1) % 4 * 90);
    const Dim want = g.rotation % 180 == 0 ? Dim{492, 612} : Dim{612, 492};
    EXPECT_EQ(g.ShownSize(g.trim_box), want);
  }
}

TEST(PageEntry, TellsReferencesFromDirectValues) {
  Document doc = MustRead({.pages = {TestPage{.contents = ContentsForm::Ref},
                                     TestPage{.contents = ContentsForm::DirectArray},
                                     TestPage{.contents = ContentsForm::None}}});
  // Entry takes the key without its slash. Page 1 holds /Contents as a reference with a positive
  // object number, page 2 holds it as a direct array, and page 3 has none.
  auto ref = doc.PageAt(1)->Entry("Contents");
  ASSERT_TRUE(ref);
  EXPECT_TRUE(ref->present);
  ASSERT_TRUE(ref->ref);
  EXPECT_GT(ref->ref->number, 0);
  auto direct = doc.PageAt(2)->Entry("Contents");
  EXPECT_TRUE(direct->present);
  EXPECT_FALSE(direct->ref);
  EXPECT_FALSE(doc.PageAt(3)->Entry("Contents")->present);
}

TEST(PageDrawingKey, EqualExactlyWhenPagesNameTheSameDrawing) {
  // Objects 3 and 4 are two streams, 5 and 6 two resources dictionaries of
  // equal text; the page tree gives 5 to the pages without their own.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "",
      "<< /Length 3 >>\nstream\nq Q\nendstream",
      "<< /Length 3 >>\nstream\nQ q\nendstream",
      testing::kHelveticaResources,
      testing::kHelveticaResources,
  };
  const std::vector<std::string> pages = {
      "/Contents 3 0 R /Resources 5 0 R",                         // 1
      "/Contents 3 0 R /Resources 5 0 R",                         // 2: as 1
      "/Contents 3 0 R",                                          // 3: inherits 5, as 1
      "/Contents 3 0 R /Resources 6 0 R",                         // 4: other resources
      "/Contents 4 0 R /Resources 5 0 R",                         // 5: other content
      "/Contents 3 0 R /Resources 5 0 R /CropBox [0 0 100 100]",  // 6: other box
      "/Contents 3 0 R /Resources 5 0 R /Rotate 90",              // 7: turned
      "/Contents [3 0 R 4 0 R] /Resources << /Font 5 0 R >>",     // 8
      "/Contents [3 0 R 4 0 R] /Resources << /Font 5 0 R >>",     // 9: equal direct values
      "/Contents [4 0 R 3 0 R] /Resources << /Font 5 0 R >>",     // 10: other order
  };
  // Each page object is appended after the six fixed ones. Object numbers start at 1, so after
  // push_back, size() is the new page's number: the first page is object 7.
  std::string kids;
  for (const std::string& entries : pages) {
    objects.push_back(
        fmt::format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] {} >>", entries));
    kids += fmt::format("{} 0 R ", objects.size());
  }
  // Object 2, the page tree, is filled in last because it lists the page numbers built above and
  // gives /Resources 5 to page 3.
  objects[1] =
      fmt::format("<< /Type /Pages /Kids [{}] /Count {} /Resources 5 0 R >>", kids, pages.size());
  auto doc = testing::ReadMemory(
      std::make_shared<const std::string>(testing::SerialiseObjects(objects)), "keys.pdf");
  ASSERT_TRUE(doc) << doc.error().text();
  std::vector<std::string> keys;
  for (int page = 1; page <= static_cast<int>(pages.size()); ++page) {
    auto key = doc->PageAt(page)->DrawingKey();
    ASSERT_TRUE(key) << key.error().text();
    keys.push_back(*key);
  }
  // Only these pairs may share a key. Pages 1, 2 and 3 name the same stream and resources, and 8
  // and 9 have equal direct values. Page 4 differs from 1 although objects 5 and 6 have equal
  // text, so the key follows which objects are named, not their text. Page 10 differs from 8 only
  // in stream order.
  const std::set<std::pair<int, int>> alike = {{1, 2}, {1, 3}, {2, 3}, {8, 9}};
  for (int a = 1; a <= static_cast<int>(keys.size()); ++a)
    for (int b = a + 1; b <= static_cast<int>(keys.size()); ++b)
      EXPECT_EQ(keys[a - 1] == keys[b - 1], alike.contains({a, b}))
          << "pages " << a << " and " << b << ": " << keys[a - 1] << " / " << keys[b - 1];
}

// A newline joins each pair of non-empty parts even when one already ends in a newline, so "cm\n"
// and " 0 0 m" give "cm\n\n 0 0 m". Empty parts add nothing: {"0 g", "", "f"} gives "0 g\nf" and a
// leading "" adds no separator.
TEST(PageDecodedContent, JoinsStreamsAsIfSeparatedByWhiteSpace) {
  struct Case {
    std::vector<std::string> parts;
    std::string want;
  };
  // An operator ends one stream and a number begins the next: joined bare,
  // "f" and "1" would read as the one unknown operator "f1".
  const std::vector<Case> cases = {
      {{"0 0 1 rg 10 10 100 100 re f", "1 0 0 rg 20 20 m 50 50 l S"},
       "0 0 1 rg 10 10 100 100 re f\n1 0 0 rg 20 20 m 50 50 l S"},
      {{"q 1 0 0 1 0 0 cm\n", " 0 0 m 5 5 l S Q\n"}, "q 1 0 0 1 0 0 cm\n\n 0 0 m 5 5 l S Q\n"},
      {{"0 g", "", "f"}, "0 g\nf"},
      {{"", "0 0 m"}, "0 0 m"},
  };
  // Each case runs with the streams held as a direct array and as a reference to an array.
  for (const Case& c : cases)
    for (ContentsForm form : {ContentsForm::DirectArray, ContentsForm::RefToArray}) {
      Document doc = MustRead({.pages = {TestPage{.content = c.parts, .contents = form}}});
      auto content = doc.PageAt(1)->DecodedContent();
      ASSERT_TRUE(content) << content.error().text();
      EXPECT_EQ(*content, c.want);
    }
}

TEST(PageDecodedContent, MissingOrEmptyContentIsDistinct) {
  // A page with no /Contents and a page whose only stream is empty both fail with
  // ErrPageWithoutContent.
  Document doc =
      MustRead({.pages = {TestPage{.contents = ContentsForm::None}, TestPage{.content = {""}}}});
  for (int page : {1, 2}) {
    auto content = doc.PageAt(page)->DecodedContent();
    ASSERT_FALSE(content);
    EXPECT_TRUE(base::Is(content.error(), ErrPageWithoutContent())) << content.error().text();
  }
}

TEST(PageDecodedContent, DecodesCompressedStreams) {
  // Page 1 of this form has /Contents as an array of 8 Flate streams.
  auto doc = testing::ReadPath(testing::CorpusFile("distiller-form-negative-origin.pdf"));
  ASSERT_TRUE(doc);
  auto content = doc->PageAt(1)->DecodedContent();
  ASSERT_TRUE(content) << content.error().text();
  // Finding a font operator shows the streams were decoded, and no "endstream" shows that no raw
  // stream framing was copied into the text.
  EXPECT_NE(content->find(" Tf"), std::string::npos);
  EXPECT_EQ(content->find("endstream"), std::string::npos);
}

}  // namespace
}  // namespace imposer::vexlor

namespace imposer::vexlor {
namespace {

// Every page of every readable corpus file: content decodes, or is reported
// as missing; image streams are never touched.
TEST(PageDecodedContent, EveryCorpusPage) {
  int pages = 0;
  for (const auto& entry : testing::LoadManifest()) {
    // Files with no header, with a page count read as an error, or with no pages are skipped;
    // every other file must open.
    if (entry.header_version == "none" || entry.pages == "error" || entry.pages == "0") continue;
    auto doc = testing::ReadPath(entry.path());
    ASSERT_TRUE(doc) << entry.file;
    for (int n = 1; n <= doc->PageCount(); ++n, ++pages) {
      auto content = doc->PageAt(n)->DecodedContent();
      if (!content) {
        EXPECT_TRUE(base::Is(content.error(), ErrPageWithoutContent()))
            << entry.file << " page " << n << ": " << content.error().text();
      }
    }
  }
  // pages counts every page read, so this guards against the manifest filtering out most of the
  // corpus.
  EXPECT_GT(pages, 500);
}

}  // namespace
}  // namespace imposer::vexlor

#include "pdf/vexlor/page.hpp"

#include <gtest/gtest.h>

#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/test_corpus.hpp"
#include "pdf/vexlor/test_pdf.hpp"

namespace imposer::vexlor {
namespace {

using testing::ContentsForm;
using testing::TestPage;
using testing::TestPdf;

Document MustRead(const TestPdf& pdf) {
  auto doc =
      Document::ReadBytes(std::make_shared<const std::string>(testing::Serialise(pdf)), "test.pdf");
  EXPECT_TRUE(doc) << doc.error().text();
  return std::move(*doc);
}

TEST(NormaliseRotation, ShowsMultiplesOfNinetyWithinOneTurn) {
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
  for (const auto& c : cases) {
    Document doc = MustRead(c.pdf);
    auto page = doc.PageAt(1);
    ASSERT_TRUE(page) << c.name;
    EXPECT_EQ(page->Geometry().mediaBox, c.want.mediaBox) << c.name;
    EXPECT_EQ(page->Geometry().cropBox, c.want.cropBox) << c.name;
    EXPECT_EQ(page->Geometry().rotation, c.want.rotation) << c.name;
  }
}

TEST(PageGeometry, DisplaySizeTurnsWithTheQuarterTurns) {
  for (auto [rotation, want] : std::vector<std::pair<int, Dim>>{
           {0, {595, 842}}, {90, {842, 595}}, {180, {595, 842}}, {270, {842, 595}}}) {
    PageGeometry g{{0, 0, 595, 842}, {0, 0, 595, 842}, rotation};
    EXPECT_EQ(g.DisplaySize(), want) << rotation;
  }
}

TEST(PageEntry, TellsReferencesFromDirectValues) {
  Document doc = MustRead({.pages = {TestPage{.contents = ContentsForm::Ref},
                                     TestPage{.contents = ContentsForm::DirectArray},
                                     TestPage{.contents = ContentsForm::None}}});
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

TEST(PageDecodedContent, JoinsStreamsWithoutSeparator) {
  const std::vector<std::string> parts = {"q 1 0 0 1 0 0 cm", " 0 0 m 5 5 l S Q\n"};
  for (ContentsForm form : {ContentsForm::DirectArray, ContentsForm::RefToArray}) {
    Document doc = MustRead({.pages = {TestPage{.content = parts, .contents = form}}});
    auto content = doc.PageAt(1)->DecodedContent();
    ASSERT_TRUE(content) << content.error().text();
    EXPECT_EQ(*content, parts[0] + parts[1]);
  }
}

TEST(PageDecodedContent, MissingOrEmptyContentIsDistinct) {
  Document doc =
      MustRead({.pages = {TestPage{.contents = ContentsForm::None}, TestPage{.content = {""}}}});
  for (int page : {1, 2}) {
    auto content = doc.PageAt(page)->DecodedContent();
    ASSERT_FALSE(content);
    EXPECT_TRUE(base::is(content.error(), ErrPageWithoutContent())) << content.error().text();
  }
}

TEST(PageDecodedContent, DecodesCompressedStreams) {
  // Page 1 of this form has /Contents as an array of 8 Flate streams.
  auto doc = Document::ReadFile(testing::CorpusFile("distiller-form-negative-origin.pdf"));
  ASSERT_TRUE(doc);
  auto content = doc->PageAt(1)->DecodedContent();
  ASSERT_TRUE(content) << content.error().text();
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
    if (entry.header_version == "none" || entry.pages == "error" || entry.pages == "0") continue;
    auto doc = Document::ReadFile(entry.path());
    ASSERT_TRUE(doc) << entry.file;
    for (int n = 1; n <= doc->PageCount(); ++n, ++pages) {
      auto content = doc->PageAt(n)->DecodedContent();
      if (!content) {
        EXPECT_TRUE(base::is(content.error(), ErrPageWithoutContent()))
            << entry.file << " page " << n << ": " << content.error().text();
      }
    }
  }
  EXPECT_GT(pages, 500);
}

}  // namespace
}  // namespace imposer::vexlor

/*
 * Tests blank and numbered documents by what a reader sees: page count and boxes read back from
 * the document, pixels from a rendering of the written file, and word positions and content-stream
 * text of numbered pages. Refusals are checked by their exact messages and, for GenerateNumbered,
 * by the folder being left as it was.
 */
#include "server/imposer/utils/numbered/blank_pdf.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "pdf/vexlor/geometry.hpp"
#include "server/imposer/utils/pdf_files/page_content.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "testing/base/page_words.hpp"
#include "testing/base/raster.hpp"
#include "testing/base/temp_dir.hpp"

namespace imposer::utils {
namespace {

TEST(CreateBlankPdf, PagesOfTheSizeFilledWithTheBackground) {
  const struct {
    double width, height;
    std::string background;
    // Expected pixel value at the page centre; an empty background renders white, like #ffffff.
    unsigned char grey;  // what a viewer shows inside the page
  } cases[] = {
      {210, 297, "", 255},
      {297, 210, "#ffffff", 255},
      {100, 50, "#000000", 0},
      {100, 50, "#808080", 128},
  };
  for (const auto& c : cases) {
    auto doc = CreateBlankPdf(3, c.background, c.width, c.height);
    ASSERT_TRUE(doc) << doc.error().text();
    ASSERT_EQ(doc->PageCount(), 3);
    // The last of three pages is checked, so appended pages carry the size, not only the first.
    const auto page = doc->PageAt(3);
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->Geometry().media_box.Width(), c.width * 2.8346456692913384, 1e-4);
    EXPECT_NEAR(page->Geometry().media_box.Height(), c.height * 2.8346456692913384, 1e-4);
    EXPECT_EQ(page->Geometry().crop_box, page->Geometry().media_box);

    testing::TempDir dir;
    ASSERT_TRUE(WritePdf(*doc, dir / "blank.pdf"));
    const auto raster = imposer::testing::RasterOfFile(dir / "blank.pdf", 2);
    ASSERT_GT(raster.width, 10);
    // A tolerance of 2 allows for rendering rounding; #808080 has 128 in each channel.
    EXPECT_NEAR(raster.At(raster.width / 2, raster.height / 2), c.grey, 2) << c.background;
  }
}

// A blank page carries its own size, whatever size is asked for.
TEST(CreateBlankPdf, PagesCarryTheirSize) {
  for (int i = 0; i < 40; ++i) {
    // Widths rise from 90 and heights fall from 297, so no two of the forty documents share a
    // size.
    const double width = 90 + 3.7 * i;
    const double height = 297 - 1.3 * i;
    auto doc = CreateBlankPdf(1, "", width, height);
    ASSERT_TRUE(doc) << doc.error().text();
    const vexlor::Rect box = doc->PageAt(1)->Geometry().media_box;
    EXPECT_NEAR(box.Width(), vexlor::MmToPoints(width), 1e-4);
    EXPECT_NEAR(box.Height(), vexlor::MmToPoints(height), 1e-4);
  }
}

TEST(CreateBlankPdf, RefusedBeforeAnythingIsMade) {
  const struct {
    std::int64_t pages;
    double width, height;
    std::string background, message;
  } cases[] = {
      {0, 210, 297, "", "CreateBlankPDF::nPages must be > 0"},
      {-3, 210, 297, "", "CreateBlankPDF::nPages must be > 0"},
      {1000000000, 210, 297, "", "page count 1000000000 exceeds the maximum of 20000 pages"},
      {1, 6000, 297, "", "page size 6000.0x297.0 exceeds the maximum of 5080.0 mm a side"},
      {1, 210, 297, "red", "vexlor: unparsable colour \"red\""},
  };
  // Each case must fail with exactly its text; a billion pages is refused by the bounds before any
  // page is appended.
  for (const auto& c : cases) {
    const auto doc = CreateBlankPdf(c.pages, c.background, c.width, c.height);
    ASSERT_FALSE(doc) << c.message;
    EXPECT_EQ(doc.error().text(), c.message);
  }
}

TEST(GenerateNumbered, EachPageShowsItsNumberCentredInGreyHelvetica) {
  testing::TempDir dir;
  const std::string path = dir / "sub/deeper/numbered.pdf";
  ASSERT_TRUE(GenerateNumbered(8, "#000000", path, 210, 297));
  auto doc = ReadPdf(path);
  ASSERT_TRUE(doc) << doc.error().text();
  ASSERT_EQ(doc->PageCount(), 8);
  EXPECT_EQ(doc->Version().Text(), "1.7");
  for (int page = 1; page <= 8; ++page) {
    const auto words = imposer::testing::WordsOfPage(path, page);
    ASSERT_EQ(words.words.size(), 1u) << page;
    const auto& word = words.words[0];
    EXPECT_EQ(word.text, std::to_string(page));
    EXPECT_NEAR((word.x_min + word.x_max) / 2, words.width / 2, 1) << page;
    EXPECT_NEAR((word.y_min + word.y_max) / 2, words.height / 2, 1) << page;
    const auto content = GetPdfPageContent(*doc, page);
    ASSERT_TRUE(content);
    // The content stream fixes the A4 font size, grey fill and stroke at 0.5, and text render mode
    // 0.
    EXPECT_THAT(*content,
                ::testing::HasSubstr(" 196.00 Tf 0.50 0.50 0.50 rg 0.50 0.50 0.50 RG 0 Tr"));
  }
  // Black page, grey digits.
  const auto raster = imposer::testing::RasterOfFile(path, 1, 72);
  // Near the corner, away from the digits, the black background shows.
  EXPECT_LT(raster.At(20, 20), 5);
  // More than a thousand pixels in the band around 0.5 grey show that digits were drawn; neither
  // black nor white falls in it.
  EXPECT_GT(raster.CountDarker(140) - raster.CountDarker(110), 1000);
}

TEST(GenerateNumbered, DirectoryThatCannotBeMadeFailsLeavingNothing) {
  testing::TempDir dir;
  dir.Write("file", "x");
  // A plain file stands where a directory is needed, so MkdirP fails.
  const auto made = GenerateNumbered(2, "", dir / "file/sub/numbered.pdf", 210, 297);
  ASSERT_FALSE(made);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"file"});
  // Refused sizes make no directory either.
  ASSERT_FALSE(GenerateNumbered(2, "", dir / "new/numbered.pdf", 210, 1e6));
  ASSERT_FALSE(GenerateNumbered(0, "", dir / "new/numbered.pdf", 210, 297));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"file"});
}

}  // namespace
}  // namespace imposer::utils

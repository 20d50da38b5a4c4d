/*
 * Tests AddOverlays on blank 210 × 297 mm sheets, with SVG squares drawn at known places. The
 * results are checked by rasterising the written pages, comparing file sizes, and searching the
 * uncompressed file for the kind marker. Failed calls are checked by their error text and by
 * leaving the document unchanged. The fixture writes into one temporary directory that every check
 * reuses.
 */
#include "server/imposer/overlays.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "server/imposer/svg_to_pdf.hpp"
#include "server/imposer/utils/numbered/blank_pdf.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "testing/base/command.hpp"
#include "testing/base/raster.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer {
namespace {

// An overlay of one filled square of side size at (x, y); the tests probe pixels at coordinates
// inside these squares.
api::Overlay Rect(const char* kind, int x, int y, int size, const char* fill = "black") {
  return {.kind = api::OverlayType(kind),
          .svg = fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" fill="{}"/>)", x, y,
                             size, size, fill)};
}

// Limits an overlay to one page; without it the overlay goes on every page.
api::Overlay OnPage(api::Overlay overlay, int page) {
  overlay.pageNumber = page;
  return overlay;
}

class Overlays : public ::testing::Test {
 protected:
  // count blank pages at the size every test draws its overlays at.
  vexlor::Document Sheets(int count) {
    auto doc = utils::CreateBlankPdf(count, "", 210, 297);
    EXPECT_TRUE(doc) << doc.error().text();
    return std::move(*doc);
  }
  // Writes the whole document to sheets.pdf first, so each raster shows the document as it is now.
  imposer::testing::Raster Page(const vexlor::Document& doc, int page) {
    EXPECT_TRUE(utils::WritePdf(doc, dir_ / "sheets.pdf"));
    return imposer::testing::RasterOfFile(dir_ / "sheets.pdf", page);
  }
  // The written file's size, used to see what stamping adds or that a failure added nothing.
  std::int64_t WrittenSize(const vexlor::Document& doc) {
    EXPECT_TRUE(utils::WritePdf(doc, dir_ / "size.pdf"));
    return static_cast<std::int64_t>(std::filesystem::file_size(dir_ / "size.pdf"));
  }

  testing::TempDir dir_;
};

TEST_F(Overlays, OnEveryPageOrOnlyOnItsPage) {
  vexlor::Document doc = Sheets(4);
  ASSERT_TRUE(AddOverlays(
      doc, {Rect("centerMarks", 10, 10, 20), OnPage(Rect("sheetNumbers", 100, 100, 20), 3)}, 210,
      297));
  // A successful stamping leaves version 1.7; FailuresDrawNothing shows that the blank sheets are
  // at another version.
  EXPECT_EQ(doc.Version().Text(), "1.7");
  for (int page = 1; page <= 4; ++page) {
    const auto raster = Page(doc, page);
    // A value under 50 counts as dark: the unpaged square shows on all four pages, and the square
    // at 100..120 only on page 3.
    EXPECT_LT(raster.At(20, 20), 50) << page;
    EXPECT_EQ(raster.At(110, 110) < 50, page == 3) << page;
  }
}

TEST_F(Overlays, LaterOverlayLiesOverEarlier) {
  vexlor::Document doc = Sheets(1);
  // The black square at 10..50 and the grey one at 30..70 overlap at 30..50, where grey shows that
  // the later overlay lies on top.
  ASSERT_TRUE(AddOverlays(
      doc, {Rect("centerMarks", 10, 10, 40), Rect("sheetNumbers", 30, 30, 40, "#808080")}, 210,
      297));
  const auto raster = Page(doc, 1);
  EXPECT_LT(raster.At(20, 20), 50);         // the first alone
  EXPECT_NEAR(raster.At(40, 40), 128, 20);  // both: the second shows
  EXPECT_NEAR(raster.At(60, 60), 128, 20);  // the second alone
}

TEST_F(Overlays, MarkerCommentEndsTheOverlayContentInTheWrittenFile) {
  vexlor::Document doc = Sheets(2);
  ASSERT_TRUE(AddOverlays(doc, {Rect("sheetNumbers", 10, 10, 20)}, 210, 297));
  ASSERT_TRUE(utils::WritePdf(doc, dir_ / "sheets.pdf"));
  // qpdf uncompresses the streams and drops object streams, so the marker can be found as plain
  // text.
  const std::string command = "qpdf --stream-data=uncompress --object-streams=disable '" +
                              (dir_ / "sheets.pdf") + "' '" + (dir_ / "plain.pdf") + "'";
  const testing::CommandRun unpacked = testing::RunCommand(command);
  ASSERT_TRUE(unpacked.Succeeded()) << unpacked.Failure();
  const std::string plain = testing::ReadFileBytes(dir_ / "plain.pdf");
  const std::string marker = "\n% MIRVEK-OVERLAY kind=sheetNumbers\n";
  const std::size_t at = plain.find(marker);
  ASSERT_NE(at, std::string::npos);
  // Two pages but one marker: both stamp the same form.
  EXPECT_EQ(plain.find(marker, at + 1), std::string::npos);  // one overlay form for both pages
  // Twelve bytes leave room for a newline before endstream.
  const std::string after = plain.substr(at + marker.size(), 12);
  EXPECT_TRUE(after.starts_with("endstream") || after.starts_with("\nendstream")) << after;
}

TEST_F(Overlays, OneOverlayOnManySheetsIsStoredOnce) {
  // 300 circles make an overlay big enough that a copy per sheet would show in the file size.
  std::string busy;  // a drawing of some kilobytes
  for (int i = 0; i < 300; ++i)
    busy += fmt::format(R"(<circle cx="{}" cy="{}" r="{}.5"/>)", i % 200, (i * 7) % 290, i % 9);
  const api::Overlay overlay{.kind = api::OverlayType::Of("centerMarks"), .svg = busy};

  vexlor::Document one = Sheets(1);
  const std::int64_t bare_one = WrittenSize(one);
  ASSERT_TRUE(AddOverlays(one, {overlay}, 210, 297));
  const std::int64_t growth_one = WrittenSize(one) - bare_one;

  vexlor::Document many = Sheets(200);
  const std::int64_t bare_many = WrittenSize(many);
  ASSERT_TRUE(AddOverlays(many, {overlay}, 210, 297));
  const std::int64_t growth_many = WrittenSize(many) - bare_many;

  EXPECT_GT(growth_one, 3000);
  // Each further sheet adds its small stamp stream and entries, not a copy.
  EXPECT_LT(growth_many - growth_one, 199 * 200) << growth_one << " " << growth_many;
}

TEST_F(Overlays, FailuresDrawNothing) {
  vexlor::Document doc = Sheets(4);
  // Every failing call below must leave this size and a version other than 1.7.
  const std::int64_t before = WrittenSize(doc);

  // The client's text alone; the renderer's reason stays in the chain.
  auto first =
      AddOverlays(doc, {{.kind = api::OverlayType::Of("centerMarks"), .svg = "<rect"}}, 210, 297);
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().text(), "could not create overlay pdf #0");
  EXPECT_THAT(base::ChainText(first.error()),
              ::testing::StartsWith("could not create overlay pdf #0 (cause: svg: parse: "));

  // The second overlay fails, so the valid first one is not stamped either.
  auto second = AddOverlays(doc,
                            {Rect("centerMarks", 1, 1, 1),
                             {.kind = api::OverlayType::Of("sheetNumbers"), .svg = "</svg>"}},
                            210, 297);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().text(), "could not create overlay pdf #1");
  EXPECT_THAT(base::ChainText(second.error()),
              ::testing::StartsWith("could not create overlay pdf #1 (cause: svg: parse: "));

  // Both overlays convert, but page 5 of 4 makes stamping fail before any page changes.
  auto beyond = AddOverlays(
      doc, {Rect("centerMarks", 1, 1, 1), OnPage(Rect("sheetNumbers", 1, 1, 1), 5)}, 210, 297);
  ASSERT_FALSE(beyond);
  EXPECT_EQ(beyond.error().text(), "vexlor: page 5 out of range (document has 4 pages)");

  EXPECT_EQ(WrittenSize(doc), before);
  EXPECT_NE(doc.Version().Text(), "1.7");
}

// The marker is appended after the drawing, so the decoded page content ends with it.
TEST_F(Overlays, TaggedPdfEndsWithTheMarker) {
  const auto pdf = SvgToPdf("<rect width=\"5\" height=\"5\"/>", 100, 100);
  ASSERT_TRUE(pdf);
  auto doc = testing::ReadMemory(std::make_shared<const std::string>(*pdf), "memory");
  ASSERT_TRUE(doc);
  const auto tagged = SetOverlayPageContentMetadata(*doc, "pageNumbersOverlay");
  ASSERT_TRUE(tagged) << tagged.error().text();
  const auto page = doc->PageAt(1);
  ASSERT_TRUE(page);
  const auto content = page->DecodedContent();
  ASSERT_TRUE(content);
  EXPECT_TRUE(content->ends_with("\n% MIRVEK-OVERLAY kind=pageNumbersOverlay\n")) << *content;
}

}  // namespace
}  // namespace imposer

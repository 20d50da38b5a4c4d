// GenerateNumbered and ExportNumbered through the real server:
// POST /generate-numbered and /export-numbered.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "pdf/vexlor/document.hpp"
#include "server/api/codec.hpp"
#include "testing/base/page_words.hpp"
#include "testing/base/raster.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/http/http_client.hpp"
#include "testing/http/imposer_process.hpp"
#include "testing/pdf/documents.hpp"

namespace {

namespace fs = std::filesystem;
using imposer::imposer_test::HttpReply;

// Every test in the suite shares one server process, started before the first test and ended after
// the last, while each test gets its own temporary folder in dir_.
class NumberedHttp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_.emplace(imposer::imposer_test::ImposerProcess::Start()); }
  static void TearDownTestSuite() { server_.reset(); }

  // The body is built by hand. `extra` is pasted in just before numberedPages closes, so it must
  // begin with a comma: `,"background":"#000000"` becomes a field of numberedPages. The doubled
  // braces are fmt escapes for literal braces.
  static HttpReply Generate(const std::string& dir, int pages, double width, double height,
                            const std::string& extra = "") {
    return imposer::imposer_test::Post(
        server_->port(), "/generate-numbered",
        fmt::format(R"({{"outputDirBase":{},"numberedPages":{{"pages":{},"size":{{"width":{},)"
                    R"("height":{}}}{}}}}})",
                    imposer::api::EncodeJson(dir), pages, width, height, extra));
  }

  // The checks are non-fatal, and a default PdfInfo is returned when the body does not decode, so
  // a failed request shows up in the caller's later checks and does not crash the test.
  static imposer::api::PdfInfo Report(const HttpReply& reply) {
    EXPECT_EQ(reply.status, 200) << reply.body;
    auto info = imposer::api::DecodeJson<imposer::api::PdfInfo>(reply.body);
    EXPECT_TRUE(info) << reply.body;
    return info ? *info : imposer::api::PdfInfo{};
  }

  // `overlays` is a comma-joined list of overlay objects, placed inside the array brackets. The
  // sheet is always 297x420 mm.
  static HttpReply ExportNumbered(const std::string& path, int sides, const std::string& overlays) {
    return imposer::imposer_test::Post(
        server_->port(), "/export-numbered",
        fmt::format(R"({{"filepathOutput":{},"sheetSize":{{"width":297,"height":420}},)"
                    R"("numSheetSides":{},"overlays":[{}]}})",
                    imposer::api::EncodeJson(path), sides, overlays));
  }

  // The server is an optional so that it can be emplaced in SetUpTestSuite and reset, ending the
  // process, in TearDownTestSuite.
  static std::optional<imposer::imposer_test::ImposerProcess> server_;
  imposer::testing::TempDir dir_;
};
std::optional<imposer::imposer_test::ImposerProcess> NumberedHttp::server_;

// The name carries the page count and each side in millimetres with one decimal: 8 pages of
// 210x297 give numbered-p8-210.0x297.0.pdf. A fileSize of 0 and an empty version show that the
// reply leaves those fields unset.
TEST_F(NumberedHttp, EightA4PagesNumberedInTheMiddle) {
  const std::string out = dir_ / "out";
  const imposer::api::PdfInfo info = Report(Generate(out, 8, 210, 297));
  const std::string path = out + "/numbered-p8-210.0x297.0.pdf";
  EXPECT_EQ(info.filepath, path);
  EXPECT_EQ(info.numberPages, 8);
  EXPECT_EQ(info.size, (imposer::api::Size{210, 297}));
  EXPECT_EQ(info.fileSize, 0);
  EXPECT_EQ(info.version, "");

  auto doc = imposer::testing::ReadPath(path);
  ASSERT_TRUE(doc) << doc.error().text();
  ASSERT_EQ(doc->PageCount(), 8);
  for (int page = 1; page <= 8; ++page) {
    const imposer::vexlor::Rect box = doc->PageAt(page)->Geometry().media_box;
    // 210 mm is 210 × 72 / 25.4 ≈ 595.28 points and 297 mm ≈ 841.89 points, checked to within
    // 0.005.
    EXPECT_NEAR(box.Width(), 595.28, 0.005);
    EXPECT_NEAR(box.Height(), 841.89, 0.005);
    const auto words = imposer::testing::WordsOfPage(path, page);
    ASSERT_EQ(words.words.size(), 1u);
    const auto& word = words.words[0];
    EXPECT_EQ(word.text, std::to_string(page));
    // The centre of the word's box must lie within one point of the page centre, across and down.
    EXPECT_NEAR((word.x_min + word.x_max) / 2, 595.28 / 2, 1);
    EXPECT_NEAR((word.y_min + word.y_max) / 2, 841.89 / 2, 1);
    // pdftotext's box spans the font's ascender to descender: 0.925 of its size.
    EXPECT_NEAR(word.y_max - word.y_min, 196 * 0.925, 2);
  }
  // White page, grey number.
  const auto raster = imposer::testing::RasterOfFile(path, 1, 72);
  // At 72 dpi a pixel is one point, so (20, 20) lies in the margin far from the centred number and
  // must be pure white.
  EXPECT_EQ(raster.At(20, 20), 255);
  // Over 1000 pixels fall between grey levels 110 and 140, and none is darker than 110, so the
  // number is grey and not black.
  EXPECT_GT(raster.CountDarker(140) - raster.CountDarker(110), 1000);
  EXPECT_EQ(raster.CountDarker(110), 0);
}

// The write time is set back an hour so that a later rewrite shows as a newer time, even where
// timestamps are coarse.
TEST_F(NumberedHttp, WrittenAgainOnlyWithOverwrite) {
  const std::string path = dir_ / "numbered-p2-100.0x100.0.pdf";
  Report(Generate(dir_.path(), 2, 100, 100));
  const auto old_time = fs::last_write_time(path) - std::chrono::hours(1);
  fs::last_write_time(path, old_time);

  // Neither the default nor overwrite:false given inside numberedPages writes the file again: the
  // existing file is answered by name and its time stays the same.
  EXPECT_EQ(Report(Generate(dir_.path(), 2, 100, 100)).filepath, path);
  EXPECT_EQ(fs::last_write_time(path), old_time);
  Report(Generate(dir_.path(), 2, 100, 100, R"(,"overwrite":false)"));
  EXPECT_EQ(fs::last_write_time(path), old_time);

  // The request's own overwrite flag sits beside numberedPages.
  const HttpReply again = imposer::imposer_test::Post(
      server_->port(), "/generate-numbered",
      fmt::format(R"({{"outputDirBase":{},"numberedPages":{{"pages":2,"size":{{"width":100,)"
                  R"("height":100}}}},"overwrite":true}})",
                  imposer::api::EncodeJson(dir_.path())));
  Report(again);
  // Only the top-level overwrite:true makes the server write the file anew.
  EXPECT_GT(fs::last_write_time(path), old_time);
}

TEST_F(NumberedHttp, SizesOrientationsAndBackgrounds) {
  // A width of 297 and a height of 210 give a landscape page whose media box is 841.89 points
  // wide.
  const imposer::api::PdfInfo landscape = Report(Generate(dir_.path(), 1, 297, 210));
  auto doc = imposer::testing::ReadPath(landscape.filepath);
  ASSERT_TRUE(doc);
  EXPECT_NEAR(doc->PageAt(1)->Geometry().media_box.Width(), 841.89, 0.005);

  // A side with two decimals keeps them in the name (148.25), while 210 is still written with one
  // decimal.
  EXPECT_EQ(Report(Generate(dir_.path(), 1, 148.25, 210)).filepath,
            dir_ / "numbered-p1-148.25x210.0.pdf");

  const imposer::api::PdfInfo black =
      Report(Generate(dir_ / "black", 1, 100, 100, R"(,"background":"#000000")"));
  // On the black page the corner pixel is 0. Over 300 grey pixels make up the number, and more
  // than nine tenths of the raster is darker than 10.
  const auto raster = imposer::testing::RasterOfFile(black.filepath, 1, 72);
  EXPECT_EQ(raster.At(5, 5), 0);
  const int grey = raster.CountDarker(140) - raster.CountDarker(110);
  EXPECT_GT(grey, 300);                                                      // the number
  EXPECT_GT(raster.CountDarker(10), raster.width * raster.height * 9 / 10);  // black around it
}

// Nothing the file shows is left out of its name: a request is never answered
// with a file another request made.
TEST_F(NumberedHttp, EachBackgroundAndSizeHasAFileOfItsOwn) {
  // Each case pairs a background option with the file name it must give. Red and "0, 0, 255" add a
  // -bg suffix of six lowercase hex digits. No background and "#fff" share the plain name, so
  // white is named like the default.
  const struct {
    const char* extra;
    const char* name;
    int grey;  // of the background, as pdftoppm turns the colour into grey
  } backgrounds[] = {
      {R"(,"background":"#FF0000")", "numbered-p1-100.0x100.0-bgff0000.pdf", 76},
      {R"(,"background":"0, 0, 255")", "numbered-p1-100.0x100.0-bg0000ff.pdf", 29},
      {"", "numbered-p1-100.0x100.0.pdf", 255},
      {R"(,"background":"#fff")", "numbered-p1-100.0x100.0.pdf", 255},
  };
  // All the files are made before any is checked, so a later request that wrote over an earlier
  // file with another colour would show up in the grey check.
  for (const auto& c : backgrounds) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Report(Generate(dir_.path(), 1, 100, 100, c.extra)).filepath, dir_ / c.name);
  }
  for (const auto& c : backgrounds)
    EXPECT_NEAR(imposer::testing::RasterOfFile(dir_ / c.name, 1, 72).At(5, 5), c.grey, 3) << c.name;

  // A size beside a whole tenth is not named by its rounding.
  const std::string exact = Report(Generate(dir_.path(), 1, 100.04, 100)).filepath;
  // 100.04 is not rounded to 100.0 in the name, and the page is 100.04 mm × 72 / 25.4 points wide.
  EXPECT_EQ(exact, dir_ / "numbered-p1-100.04x100.0.pdf");
  auto doc = imposer::testing::ReadPath(exact);
  ASSERT_TRUE(doc) << doc.error().text();
  EXPECT_NEAR(doc->PageAt(1)->Geometry().media_box.Width(), 100.04 * 2.8346456692913384, 0.005);

  // A colour that cannot be drawn is refused though the white file exists.
  const HttpReply red = Generate(dir_.path(), 1, 100, 100, R"(,"background":"red")");
  // "red" is not an accepted colour form. It gets status 500 with the PDF library's message, even
  // though a white 100x100 file is already there to answer with.
  EXPECT_EQ(red.status, 500);
  auto error = imposer::api::DecodeJson<imposer::api::Error>(red.body);
  ASSERT_TRUE(error) << red.body;
  EXPECT_EQ(error->message, "vexlor: unparsable colour \"red\"");
  // The eight entries are the red, blue, white and 100.04 files, each with its checksum file.
  EXPECT_EQ(dir_.Entries().size(), 8u) << "four files, each with its checksum";
}

// A regular file stands where a folder must be made. The request fails, and afterwards the folder
// holds only that file, with no partial output or checksum.
TEST_F(NumberedHttp, DirectoryThatCannotBeMadeIsAnErrorAndLeavesNothing) {
  dir_.Write("file", "x");
  const HttpReply reply = Generate(dir_ / "file/sub", 2, 210, 297);
  EXPECT_EQ(reply.status, 500) << reply.body;
  auto error = imposer::api::DecodeJson<imposer::api::Error>(reply.body);
  ASSERT_TRUE(error) << reply.body;
  EXPECT_FALSE(error->message.empty());
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"file"});
}

// Both limits are checked before any folder is made, so neither "huge" nor "many" exists
// afterwards.
TEST_F(NumberedHttp, SizesNoPageHasAreRefusedBeforeAnyWork) {
  const HttpReply reply = Generate(dir_ / "huge", 2, 210, 6000);
  EXPECT_EQ(reply.status, 500);
  auto error = imposer::api::DecodeJson<imposer::api::Error>(reply.body);
  ASSERT_TRUE(error) << reply.body;
  EXPECT_EQ(error->message, "page size 210.0x6000.0 exceeds the maximum of 5080.0 mm a side");
  const HttpReply many = Generate(dir_ / "many", 1000000000, 210, 297);
  error = imposer::api::DecodeJson<imposer::api::Error>(many.body);
  ASSERT_TRUE(error) << many.body;
  EXPECT_EQ(error->message, "page count 1000000000 exceeds the maximum of 20000 pages");
  EXPECT_TRUE(dir_.Entries().empty());
}

// One overlay has no pageNumber and is drawn on every side. The other is bound to side 2. Their
// squares sit at different places, so the raster can tell them apart.
constexpr const char* kCenterMarks =
    R"({"kind":"centerMarks","svg":"<rect x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>"})";
constexpr const char* kPageNumbersOnSide2 =
    R"({"kind":"pageNumbersOverlay","pageNumber":2,)"
    R"("svg":"<rect x=\"100\" y=\"100\" width=\"20\" height=\"20\"/>"})";

TEST_F(NumberedHttp, ExportNumberedDrawsEveryOverlayOnItsSides) {
  const std::string path = dir_ / "sheets.pdf";
  // 200000 bytes of filler sit at the destination. The result must be far smaller, so a write that
  // kept the old length would fail the size check.
  dir_.Write("sheets.pdf", std::string(200000, 'x'));  // replaced whole
  const HttpReply reply =
      ExportNumbered(path, 3, std::string(kCenterMarks) + "," + kPageNumbersOnSide2);
  EXPECT_EQ(reply.status, 200) << reply.body;
  // A successful export answers with an empty body.
  EXPECT_EQ(reply.body, "");
  EXPECT_LT(fs::file_size(path), 50000u);  // nothing of the old bytes is left
  auto doc = imposer::testing::ReadPath(path);
  ASSERT_TRUE(doc) << doc.error().text();
  ASSERT_EQ(doc->PageCount(), 3);
  EXPECT_NEAR(doc->PageAt(3)->Geometry().media_box.Width(), 297 * 2.8346456692913384, 0.01);
  EXPECT_NEAR(doc->PageAt(3)->Geometry().media_box.Height(), 420 * 2.8346456692913384, 0.01);
  for (int side = 1; side <= 3; ++side) {
    const auto raster = imposer::testing::RasterOfFile(path, side);
    EXPECT_LT(raster.At(20, 20), 50) << side;
    // The first square's pixel is dark on all three sides, and the second square's pixel only on
    // side 2.
    EXPECT_EQ(raster.At(110, 110) < 50, side == 2) << side;
  }
  // Only sheets.pdf remains: no temporary or checksum file is left beside an export.
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"sheets.pdf"});
}

// Without a pageNumbersOverlay the request fails before any file is made, even though other
// overlays are given.
TEST_F(NumberedHttp, ExportNumberedWithoutPageNumbersWritesNothing) {
  const std::string path = dir_ / "sheets.pdf";
  const HttpReply reply = ExportNumbered(
      path, 2,
      std::string(kCenterMarks) + R"(,{"kind":"sheetNumbers","svg":"<rect width=\"1\"/>"})");
  EXPECT_EQ(reply.status, 500);
  auto error = imposer::api::DecodeJson<imposer::api::Error>(reply.body);
  ASSERT_TRUE(error) << reply.body;
  EXPECT_EQ(error->message, "generate numbered page sheets called without page numbers overlay");
  EXPECT_TRUE(dir_.Entries().empty());
}

// An overlay for side 7 of a 2-side export is refused with the PDF library's range error, and
// nothing is left in the folder.
TEST_F(NumberedHttp, ExportNumberedOverlayBeyondTheSidesWritesNothing) {
  const HttpReply reply = ExportNumbered(
      dir_ / "sheets.pdf", 2,
      R"({"kind":"pageNumbersOverlay","pageNumber":7,"svg":"<rect width=\"1\" height=\"1\"/>"})");
  EXPECT_EQ(reply.status, 500);
  auto error = imposer::api::DecodeJson<imposer::api::Error>(reply.body);
  ASSERT_TRUE(error) << reply.body;
  EXPECT_EQ(error->message, "vexlor: page 7 out of range (document has 2 pages)");
  EXPECT_TRUE(dir_.Entries().empty());
}

}  // namespace

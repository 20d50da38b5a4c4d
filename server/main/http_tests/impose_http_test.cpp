// Impose and Export through the real server: the planned names and changes a
// client reads, the files each request writes or leaves alone, the errors and
// their kinds, and many impositions at once.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "server/imposer/utils/files/content_checksum.hpp"
#include "testing/base/command.hpp"
#include "testing/base/corpus.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/page_words.hpp"
#include "testing/http/impose_fixture.hpp"
#include "testing/http/tmpfs.hpp"
#include "testing/pdf/sheets.hpp"

namespace imposer::imposer_test {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::RunCommand;

// The MD5 digest text of a file or of a text, as md5sum prints it.
std::string Md5OfFile(const std::string& path) {
  // md5sum prints the 32 hex digits of the digest before the file name, so the first 32 characters
  // are the digest.
  return RunCommand("md5sum '" + path + "'").output.substr(0, 32);
}
std::string Md5OfText(const std::string& text) {
  // printf '%s' writes the text with no trailing newline, so the digest covers exactly these
  // bytes. The tests use this to tie a file name to its settings text.
  return RunCommand("printf '%s' '" + text + "' | md5sum").output.substr(0, 32);
}

// The raw JSON value of the top-level member `name` of an object.
std::string Member(const std::string& body, const std::string& name) {
  // Finds the first occurrence of the quoted name and colon, then scans from just after it while
  // counting braces and brackets. It returns as soon as the depth is back at zero. For an object
  // or array that is the text up to the matching close: "impositionChanges":{} gives {}, with
  // depth 1 at '{' and 0 at '}'. A missing key or an unclosed value gives an empty string.
  const std::string key = "\"" + name + "\":";
  const auto at = body.find(key);
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size();
  int depth = 0;
  for (std::size_t i = start; i < body.size(); ++i) {
    if (body[i] == '{' || body[i] == '[') ++depth;
    if (body[i] == '}' || body[i] == ']') --depth;
    if (depth == 0) return body.substr(start, i + 1 - start);
  }
  return "";
}

// A4 in millimetres, upright and turned.
const api::Size kA4{210, 297};
const api::Size kA4Landscape{297, 210};

// An overlay of kind centerMarks that draws one small square. pageNumber is set only when a side
// is passed, as Marks(1) does.
api::Overlay Marks(std::optional<std::int64_t> side = std::nullopt) {
  api::Overlay overlay;
  overlay.kind.value = "centerMarks";
  overlay.svg = R"(<rect x="2" y="2" width="6" height="6"/>)";
  if (side) overlay.pageNumber = *side;
  return overlay;
}

using ImposePlanning = ImposeHttp;

// The output base "out/./x/.." must resolve to out. Eight A4 pages imposed 4-up make two imposed
// pages of 420 x 594, two A4 pages across and two down.
TEST_F(ImposePlanning, FilesNamedByTheDigestsOfTheirSettings) {
  const std::string source = ExactSource("a4.pdf", kA4);
  const api::ImposeRequest request = Request(source, dir_ / "out/./x/..", 4, kA4, {450, 640});
  const HttpReply reply = Impose(request);
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(Member(reply.body, "impositionChanges"), "{}");
  const auto result = api::DecodeJson<api::ImposeResult>(reply.body);
  ASSERT_TRUE(result) << reply.body;

  // The output directory is named by the MD5 of the bytes of the source file.
  const std::string out_dir = dir_ / ("out/" + Md5OfFile(source));
  EXPECT_EQ(Md5OfText("{{210 297} {210 297} side false}"), "bc6370a59e84c46e136b9e2016d8cfc2");
  // The pages digest is the one computed from its settings text on the line above. The imposed and
  // sheets digests are checked as fixed values.
  EXPECT_EQ(result->pages.filepath, out_dir + "/pages-bc6370a59e84c46e136b9e2016d8cfc2.pdf");
  EXPECT_EQ(result->imposed.filepath, out_dir + "/imposed-8fbec4e14aae846876cb9f22337650e2.pdf");
  EXPECT_EQ(result->sheets.filepath, out_dir + "/sheets-36d8a7ddbd74025c58ab207a30762800.pdf");
  EXPECT_EQ(result->original.numberPages, 8);
  EXPECT_EQ(result->original.filepath, source);
  EXPECT_GT(result->original.fileSize, 0);
  EXPECT_EQ(result->pages.numberPages, 8);
  EXPECT_EQ(result->pages.size, kA4);
  EXPECT_EQ(result->imposed.numberPages, 2);
  EXPECT_EQ(result->imposed.size, (api::Size{420, 594}));
  EXPECT_EQ(result->sheets.numberPages, 2);
  EXPECT_EQ(result->sheets.size, (api::Size{450, 640}));
  EXPECT_EQ(result->sheets.fileSize, 0);
  EXPECT_EQ(result->imposedPageOrderingInfo.value().size(), 8u);
  for (const std::string& path :
       {result->pages.filepath, result->imposed.filepath, result->sheets.filepath})
    EXPECT_EQ(testing::QpdfCheckProblems(path), "") << path;
}

// The page numbers of a page in reading order: top row first, left to right.
std::string NumbersInReadingOrder(const std::string& path, int page) {
  // Words are ordered by their top edge rounded to a whole unit, then by their left edge, so
  // numbers on one row whose tops differ by a fraction still read left to right. Each number is
  // followed by a space, the last one included.
  std::vector<testing::WordBox> words = testing::WordsOfPage(path, page).words;
  std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) {
    return std::pair(std::lround(a.y_min), a.x_min) < std::pair(std::lround(b.y_min), b.x_min);
  });
  std::string text;
  for (const auto& word : words) text += word.text + " ";
  return text;
}

// The duplex axis changes the order of the back sides, so an axis that does
// has imposed and sheets files of its own; "none" keeps the names it always had.
TEST_F(ImposePlanning, DuplexAxisNamesImposedAndSheetsFilesOfItsOwn) {
  // The settings text of the imposed file is built from the pages digest (the stem after its
  // 6-character "pages-" prefix), the nup and the imposed size. A turning axis adds its value
  // after a space, while "none" adds nothing. The tripled braces print the size as {width height}.
  const std::string source = Numbered(dir_ / "src", 8, kA4);
  struct Case {
    std::int64_t nup;
    api::Size sheet;
    const char* duplex;
  };
  // 4-up long turns nothing: its spreads sit in one column.
  for (const Case& c : {Case{2, {320, 450}, "long"}, Case{4, {450, 640}, "short"}}) {
    SCOPED_TRACE(c.duplex);
    const api::ImposeRequest request = Request(source, dir_ / "out", c.nup, kA4, c.sheet);
    const api::ImposeResult none = Imposed(request);
    const std::string settings = fmt::format(
        "{} {}  booklet side {{{} {}}}", fs::path(none.pages.filepath).stem().string().substr(6),
        c.nup, none.imposed.size.width, none.imposed.size.height);
    EXPECT_EQ(fs::path(none.imposed.filepath).filename(),
              "imposed-" + Md5OfText("{" + settings + "}") + ".pdf");

    // Only the duplex axis changes. The pages file is shared, while the imposed file, the sheets
    // file and the ordering info differ.
    api::ImposeRequest turned = request;
    turned.imposition.duplex.value = c.duplex;
    const api::ImposeResult result = Imposed(turned);
    EXPECT_EQ(result.pages.filepath, none.pages.filepath);
    EXPECT_EQ(fs::path(result.imposed.filepath).filename(),
              "imposed-" + Md5OfText("{" + settings + " " + c.duplex + "}") + ".pdf");
    EXPECT_NE(result.sheets.filepath, none.sheets.filepath);
    EXPECT_NE(result.imposedPageOrderingInfo, none.imposedPageOrderingInfo);

    // Each file shows the order its own answer lists: the fronts alike, the backs not.
    const std::string back = NumbersInReadingOrder(result.imposed.filepath, 2);
    // Page 2 is the back of the first sheet and page 1 its front.
    EXPECT_NE(back, NumbersInReadingOrder(none.imposed.filepath, 2));
    EXPECT_EQ(NumbersInReadingOrder(result.sheets.filepath, 2), back);
    EXPECT_EQ(NumbersInReadingOrder(none.sheets.filepath, 2),
              NumbersInReadingOrder(none.imposed.filepath, 2));
    EXPECT_EQ(NumbersInReadingOrder(result.imposed.filepath, 1),
              NumbersInReadingOrder(none.imposed.filepath, 1));
  }
}

// impositionChanges lists only what planning altered and is {} when the request was kept. For
// example, a landscape source on A4 pages 4-up reports page and doc-on-page sizes of 297 x 210,
// and 2-up with top binding reports side binding. The 2000 x 2000 sheet is large enough that no
// case fails for sheet size.
TEST_F(ImposePlanning, ChangesReportedExactlyWhenPlanningMadeThem) {
  struct Case {
    std::int64_t nup;
    api::Size source, page;
    const char* binding;
    const char* changes;  // the JSON of impositionChanges
  };
  const Case cases[] = {
      {4, kA4Landscape, kA4, "side",
       R"({"pageSize":{"width":297,"height":210},"docOnPageSize":{"width":297,"height":210}})"},
      {4, kA4, kA4Landscape, "side", "{}"},
      {10, kA4, kA4Landscape, "top",
       R"({"pageSize":{"width":210,"height":297},"docOnPageSize":{"width":210,"height":297}})"},
      {6, kA4Landscape, kA4, "side", "{}"},
      {2, kA4, kA4, "top", R"({"docOnPageSize":{"width":210,"height":297},"binding":"side"})"},
      {2, kA4, kA4, "side", "{}"},
      {10, kA4, kA4, "side", R"({"docOnPageSize":{"width":210,"height":297},"binding":"top"})"},
      {10, kA4Landscape, kA4Landscape, "side", "{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{}-up, source {}, page {}, {}", c.nup, c.source.String(),
                             c.page.String(), c.binding));
    const std::string source = ExactSource("source.pdf", c.source, 4);
    const HttpReply reply =
        Impose(Request(source, dir_ / "out", c.nup, c.page, {2000, 2000}, c.binding));
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(Member(reply.body, "impositionChanges"), c.changes);
  }
}

// With docOnPageSize given, planning keeps it, keeps the A4 page even for a landscape source and
// reports no changes. The pages file name is the digest of a text that holds 100 150 where the
// source size would stand.
TEST_F(ImposePlanning, OwnDocOnPageSizeIsKeptAndNamesThePagesFile) {
  const std::string source = Numbered(dir_ / "src", 4, kA4Landscape);
  api::ImposeRequest request = Request(source, dir_ / "out", 4, kA4, {450, 640});
  request.imposition.docOnPageSize = api::Size{100, 150};
  const HttpReply reply = Impose(request);
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(Member(reply.body, "impositionChanges"), "{}");
  const auto result = api::DecodeJson<api::ImposeResult>(reply.body);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->pages.size, kA4);  // no swap for the landscape source
  EXPECT_EQ(fs::path(result->pages.filepath).filename(),
            "pages-" + Md5OfText("{{100 150} {210 297} side false}") + ".pdf");
  // Each page holds the source shrunk to 100 x 150, halfway up an A4 page
  // and against its binding edge: odd pages on the left, even on the right.
  const auto words = testing::WordsOf(result->pages.filepath);
  ASSERT_EQ(words.size(), 4u);
  for (std::size_t page = 0; page < 4; ++page) {
    // 595.28 points is the 210 mm width of A4 and 841.89 points its 297 mm height, so y is checked
    // against mid-page.
    EXPECT_NEAR(words[page].width, 595.28, 0.1);
    ASSERT_EQ(words[page].words.size(), 1u);
    EXPECT_EQ(words[page].words[0].text, std::to_string(page + 1));
    // x is expected at the middle of the 100 mm wide copy, within 3 points: 50 mm on odd pages,
    // which sit against the left edge, and 210 − 50 = 160 mm on even pages, which sit against the
    // right. Index 0 is page 1.
    EXPECT_NEAR(words[page].words[0].x, vexlor::MmToPoints(page % 2 == 0 ? 50 : 160), 3) << page;
    EXPECT_NEAR(words[page].words[0].y, 841.89 / 2, 3);
  }
}

// A sheet of 420.3 x 594 against an imposed size of 420 x 594 counts as matching. No sheets file
// is made, and the answer names the imposed file for both. The directory must hold exactly the two
// PDFs and their checksum files.
TEST_F(ImposePlanning, SheetsFileIsTheImposedFileWhenSizesMatchWithoutOverlays) {
  const std::string source = Numbered(dir_ / "src", 8, kA4);
  api::ImposeRequest request = Request(source, dir_ / "out", 4, kA4, {420.3, 594});
  const api::ImposeResult plain = Imposed(request);
  EXPECT_EQ(plain.sheets.filepath, plain.imposed.filepath);
  const fs::path out_dir = fs::path(plain.pages.filepath).parent_path();
  EXPECT_EQ(
      testing::TempDir::EntriesOf(out_dir),
      (std::vector<std::string>{fs::path(utils::ChecksumPath(plain.imposed.filepath)).filename(),
                                fs::path(utils::ChecksumPath(plain.pages.filepath)).filename(),
                                fs::path(plain.imposed.filepath).filename(),
                                fs::path(plain.pages.filepath).filename()}));

  // An overlay leaves the imposed file as it was but gives a sheets file of its own. Its name is
  // the digest of a text made of the imposed digest, the sheet size and the overlay list.
  request.imposition.overlays = std::vector<api::Overlay>{Marks()};
  const api::ImposeResult overlaid = Imposed(request);
  EXPECT_EQ(overlaid.imposed.filepath, plain.imposed.filepath);
  // The imposed digest is the stem after its 8-character "imposed-" prefix.
  const std::string hash_imposed =
      fs::path(plain.imposed.filepath).stem().string().substr(std::string("imposed-").size());
  EXPECT_EQ(overlaid.sheets.filepath,
            (out_dir / ("sheets-" +
                        Md5OfText("{" + hash_imposed +
                                  " {420.3 594} [{centerMarks <rect x=\"2\" y=\"2\" width=\"6\" "
                                  "height=\"6\"/> {0 false}}]}") +
                        ".pdf"))
                .string());
  EXPECT_TRUE(fs::exists(overlaid.sheets.filepath));
}

using ImposeCaching = ImposeHttp;

TEST_F(ImposeCaching, FilesWrittenOnlyWhenMissingOrOverwriteAsked) {
  const std::string source = Numbered(dir_ / "src", 8, kA4);
  api::ImposeRequest request = Request(source, dir_ / "out", 4, kA4, {450, 640});
  request.imposition.overlays = std::vector<api::Overlay>{Marks()};
  const api::ImposeResult result = Imposed(request);
  const std::vector<std::string> files{result.pages.filepath, result.imposed.filepath,
                                       result.sheets.filepath};
  // Collects the times of the pages, imposed and sheets files, in that order.
  const auto times = [&files] {
    std::vector<long long> t;
    for (const std::string& f : files) t.push_back(ModifiedNs(f));
    return t;
  };
  // The source is A4: the pages file is the source byte for byte.
  EXPECT_EQ(ReadFileBytes(result.pages.filepath), ReadFileBytes(source));

  const std::vector<long long> first = times();
  for (long long t : first) EXPECT_NE(t, 0);
  // The pause lets a rewrite show a later time than the first write.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Imposed(request).sheets.filepath, result.sheets.filepath);
  EXPECT_EQ(times(), first) << "a repeated request writes nothing";

  // overwrite forces all three files to be written again. It is then reset to unset, so later
  // requests again write only missing files.
  request.overwrite = true;
  Imposed(request);
  const std::vector<long long> rewritten = times();
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_GT(rewritten[i], first[i]) << files[i];
  request.overwrite = {};

  // With only the sheets file removed, the next request rebuilds that file alone, and pages and
  // imposed keep their times.
  fs::remove(result.sheets.filepath);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Imposed(request);
  const std::vector<long long> rebuilt = times();
  EXPECT_EQ(rebuilt[0], rewritten[0]);
  EXPECT_EQ(rebuilt[1], rewritten[1]);
  EXPECT_GT(rebuilt[2], rewritten[2]);
  EXPECT_EQ(testing::QpdfCheckProblems(result.sheets.filepath), "");

  // A file the answer names is never missing: the imposed file is made again,
  // the others, still as they were written, are kept.
  fs::remove(result.imposed.filepath);
  Imposed(request);
  EXPECT_TRUE(fs::exists(result.imposed.filepath));
  EXPECT_EQ(ModifiedNs(files[0]), rebuilt[0]);
  EXPECT_EQ(ModifiedNs(files[2]), rebuilt[2]);
}

using ImposeErrors = ImposeHttp;

TEST_F(ImposeErrors, ValidationTextsAndNothingWritten) {
  const std::string source = Numbered(dir_ / "src", 8, kA4);
  // A width of 419 is below the imposed 420, so the request fails, and the error has no kind. The
  // next request uses an equal width and a sheet 0.0009 mm taller, and it is accepted. It writes
  // under fits, leaving out untouched for the check at the end.
  const api::Error too_small = Failed(Impose(Request(source, dir_ / "out", 4, kA4, {419, 594})));
  EXPECT_EQ(too_small.message,
            "validation: imposed size must be less than sheet size. "
            "imposed:420.0x594.0, sheet:419.0x594.0mm");
  EXPECT_FALSE(too_small.kind.IsSet());
  EXPECT_EQ(Imposed(Request(source, dir_ / "fits", 4, kA4, {420, 594.0009})).sheets.numberPages, 2);

  // With docOnPageSize given, 2-up with top binding is refused. Without it, planning switches the
  // binding to side, as the changes test expects.
  api::ImposeRequest own = Request(source, dir_ / "out", 2, kA4, {1000, 1000}, "top");
  own.imposition.docOnPageSize = kA4;
  EXPECT_EQ(Failed(Impose(own)).message, "validation: binding type must be long for layout nup=2 ");

  // A sheet beyond what a PDF page holds is refused before any file is made.
  EXPECT_EQ(Failed(Impose(Request(source, dir_ / "out", 4, kA4, {99999, 99999}))).message,
            "validation: page size 99999.0x99999.0 exceeds the maximum of 5080.0 mm a side");
  // None of the three refused requests created the out directory.
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

TEST_F(ImposeErrors, UnreadableSourcesGiveTheirKinds) {
  struct Case {
    std::string path;
    const char* message;
    const char* kind;
  };
  // The message for the missing file holds its path. Its case therefore has an empty message,
  // which skips the text check in the loop, and the text is checked after the loop.
  const std::string missing = dir_ / "missing.pdf";
  const Case cases[] = {
      {dir_.Write("empty.pdf", ""), "pdf info: file is empty", "fileIsEmpty"},
      {missing, "", "pdfInfo"},
      {dir_.Write("notes.pdf", "not a pdf\n"),
       "pdf info: not a pdf file: vexlor: no header version available", "notPdfFile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const api::Error error = Failed(Impose(Request(c.path, dir_ / "out", 4, kA4, {450, 640})));
    if (*c.message) {
      EXPECT_EQ(error.message, c.message);
    }
    EXPECT_EQ(error.kind, api::OptErrorKind(api::ErrorKind(c.kind)));
  }
  EXPECT_EQ(Failed(Impose(Request(missing, dir_ / "out", 4, kA4, {450, 640}))).message,
            fmt::format("pdf info: open {}: no such file or directory", missing));
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// A page no viewer could show is an error of the one read of the source, so
// /info and /impose tell it alike, and nothing is written.
TEST_F(ImposeErrors, BoxesNoPageHasAreRefusedWhenRead) {
  const std::string e308 = "1" + std::string(308, '0') + ".0";  // 1e308, a finite double
  const std::string beyond = std::string(309, '9') + ".0";      // above the largest double
  struct Case {
    const char* name;
    testing::TestPage page;
    const char* error;
  };
  // Boxes are in points. The flat box's 595 is 595 × 25.4 / 72 ≈ 209.9 mm, one point is about 0.35
  // mm and is shown as 0.4, and 144000 points are 50800 mm. In the overflow case the width 1e308 −
  // (−1e308) exceeds the largest double and becomes inf.
  const Case cases[] = {
      {"overflow.pdf",
       {.media_box = "[-" + e308 + " 0 " + e308 + " 842]"},
       "vexlor: page 1: MediaBox size infx297.0 is not finite"},
      {"inf.pdf", {.media_box = "[0 0 inf 842]"}, "vexlor: page 1: MediaBox is not four numbers"},
      {"crop.pdf",
       {.extra = "/CropBox [0 0 " + beyond + " 842]"},
       "vexlor: page 1: CropBox size infx297.0 is not finite"},
      {"far.pdf",
       {.media_box = "[-" + e308 + " 0 0 842]"},
       "vexlor: page 1: MediaBox corner -1e+308 lies beyond 2147483647"},
      {"flat.pdf",
       {.media_box = "[0 0 595 0]"},
       "vexlor: page 1: MediaBox size 209.9x0.0 is below the minimum of 1.0 mm a side"},
      {"speck.pdf",
       {.media_box = "[0 0 1 1]"},
       "vexlor: page 1: MediaBox size 0.4x0.4 is below the minimum of 1.0 mm a side"},
      {"speck-trim.pdf",
       {.extra = "/TrimBox [10 10 10.5 10.5]"},
       "vexlor: page 1: TrimBox size 0.2x0.2 is below the minimum of 1.0 mm a side"},
      {"huge.pdf",
       {.media_box = "[0 0 144000 144000]"},
       "vexlor: page 1: MediaBox size 50800.0x50800.0 exceeds the maximum of 5080.0 mm a side"},
  };
  // Each source repeats the case's page 4 times. /info reports the error with no kind, while
  // /impose gives the same text after "pdf info: " with kind pdfInfo.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = dir_.Write(
        c.name, testing::Serialise({.pages = std::vector<testing::TestPage>(4, c.page)}));
    const api::Error info =
        Failed(Call("/info", fmt::format(R"({{"filepath":{}}})", api::EncodeJson(source))));
    EXPECT_EQ(info.message, c.error);
    EXPECT_FALSE(info.kind.IsSet());
    const api::Error impose = Failed(Impose(Request(source, dir_ / "out", 4, kA4, {450, 640})));
    EXPECT_EQ(impose.message, std::string("pdf info: ") + c.error);
    EXPECT_EQ(impose.kind, api::OptErrorKind(api::ErrorKind("pdfInfo")));
  }
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

TEST_F(ImposeErrors, PdfTwoSourceThatMustBeResizedIsRefused) {
  std::string bytes = ReadFileBytes(Numbered(dir_ / "src", 4, {148, 210}));
  ASSERT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
  // The three bytes after "%PDF-" are replaced by 2.0, which marks the file as PDF 2.0 with no
  // other change.
  bytes.replace(5, 3, "2.0");
  const std::string source = dir_.Write("v2.pdf", bytes);
  const api::ImposeRequest request = Request(source, dir_ / "out", 4, kA4, {450, 640});
  api::ImposeRequest fitted = request;
  fitted.imposition.resizeMode.value = "fitMaxPageSize";  // 148 x 210 must grow to A4
  const api::Error error = Failed(Impose(fitted));
  EXPECT_EQ(error.kind, api::OptErrorKind(api::ErrorKind("unsupportedPdfV2")));
  // rfind from position 0 tests only for this prefix; the rest of the message is not checked.
  EXPECT_EQ(error.message.rfind("make pages: could not reisze original pdf onto pages: ", 0), 0u)
      << error.message;
  // The failed request leaves its output directory with no entries.
  const fs::path out_dir = dir_ / ("out/" + Md5OfFile(source));
  EXPECT_EQ(testing::TempDir::EntriesOf(out_dir), std::vector<std::string>{});
}

TEST_F(ImposeErrors, FullDiskGivesOutOfDiskSpaceAndKeepsEarlierFiles) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  // A first run into ref writes all three files so their sizes are known. Two overlays keep the
  // sheets file apart from the imposed one, and 1000 pages make each file larger than twice the 64
  // KiB slack, as the assert requires.
  const std::string source = Numbered(dir_ / "src", 1000, kA4);
  api::ImposeRequest request = Request(source, dir_ / "ref", 4, kA4, {450, 640});
  request.imposition.overlays = std::vector<api::Overlay>{Marks(), Marks(1)};
  const api::ImposeResult reference = Imposed(request);
  const std::size_t pages = fs::file_size(reference.pages.filepath);
  const std::size_t imposed = fs::file_size(reference.imposed.filepath);
  const std::size_t sheets = fs::file_size(reference.sheets.filepath);
  const std::size_t slack = 64 * 1024;
  ASSERT_GT(std::min({pages, imposed, sheets}), 2 * slack) << "files too small to tell apart";

  struct Case {
    const char* stage;
    std::size_t free;
    std::size_t whole;  // how many of the files come before the failing stage
  };
  // Each case leaves free room for the files of the earlier stages plus the slack, so exactly that
  // many files fit and the next stage runs out. For example, pages + slack lets the pages file be
  // written and fails during impose.
  const Case cases[] = {{"make pages", slack, 0},
                        {"impose", pages + slack, 1},
                        {"make sheets", pages + imposed + slack, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    const std::string at = dir_ / fmt::format("disk-{}", c.whole);
    // Each case mounts its own 8 MiB tmpfs. If the mount fails, the whole test is skipped, not
    // just this case.
    const Tmpfs disk(at, 8 * 1024 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
    ASSERT_TRUE(disk.LeaveFree(c.free));
    request.outputDirBase = at + "/out";
    const api::Error error = Failed(Impose(request));
    EXPECT_EQ(error.kind, api::OptErrorKind(api::ErrorKind("outOfDiskSpace"))) << error.message;
    EXPECT_EQ(error.message.rfind(std::string(c.stage) + ": ", 0), 0u) << error.message;

    const std::vector<std::string> all{reference.pages.filepath, reference.imposed.filepath,
                                       reference.sheets.filepath};
    const fs::path out_dir = at + "/out/" + Md5OfFile(source);
    // The directory must hold each finished file, equal in size to the reference file and passing
    // the PDF check, plus its checksum file, and nothing else. The sorted names are compared with
    // the entries, or with none when the directory was never made.
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.whole; ++i) {
      const fs::path name = fs::path(all[i]).filename();
      expected.push_back(name);
      expected.push_back(fs::path(utils::ChecksumPath(name.string())).filename());
      EXPECT_EQ(fs::file_size(out_dir / name), fs::file_size(all[i])) << name;
      EXPECT_EQ(testing::QpdfCheckProblems(out_dir / name), "") << name;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(
        fs::exists(out_dir) ? testing::TempDir::EntriesOf(out_dir) : std::vector<std::string>{},
        expected);
  }
}

TEST_F(ImposeHttp, EightAtOnceAllSucceedWhileOtherOperationsAnswer) {
  const std::string source = Numbered(dir_ / "src", 400, kA4);
  api::ImposeRequest request = Request(source, dir_ / "out", 4, kA4, {450, 640});
  request.imposition.overlays = std::vector<api::Overlay>{Marks()};
  // Eight threads send the same imposition at once while this thread keeps calling
  // /info-imposition. Each thread writes only its own reply slot, through the captured pointer,
  // and only reads the shared request. finished is atomic because both sides read it.
  std::atomic<int> finished = 0;
  std::vector<HttpReply> replies(8);
  std::vector<std::thread> clients;
  for (HttpReply& reply : replies)
    clients.emplace_back([&, out = &reply] {
      *out = Impose(request);
      ++finished;
    });
  int answered_meanwhile = 0;
  while (finished < 8) {
    const HttpReply info = Call("/info-imposition", R"({"nup":4,"variantId":""})");
    EXPECT_EQ(info.status, 200) << info.body;
    // The second test of finished counts only answers that came back while impositions were still
    // running, and at least one such answer is required.
    if (finished < 8) ++answered_meanwhile;
  }
  for (std::thread& client : clients) client.join();
  EXPECT_GT(answered_meanwhile, 0);
  const auto first = api::DecodeJson<api::ImposeResult>(replies[0].body);
  ASSERT_TRUE(first) << replies[0].body;
  for (const HttpReply& reply : replies) {
    EXPECT_EQ(reply.status, 200) << reply.body;
    // All eight answers must be identical, byte for byte.
    EXPECT_EQ(reply.body, replies[0].body);
  }
  const fs::path out_dir = fs::path(first->pages.filepath).parent_path();
  // Six entries means three PDFs and their checksum files, so the concurrent writers left nothing
  // else behind.
  EXPECT_EQ(testing::TempDir::EntriesOf(out_dir).size(), 6u)
      << "three files and their checksums, no temporary files left";
  for (const std::string& path :
       {first->pages.filepath, first->imposed.filepath, first->sheets.filepath})
    EXPECT_EQ(testing::QpdfCheckProblems(path), "") << path;
}

using ExportHttp = ImposeHttp;

TEST_F(ExportHttp, CopiesTheSheetsFileOverWhatIsThere) {
  const std::string source = Numbered(dir_ / "src", 8, kA4);
  api::ImposeRequest request = Request(source, dir_ / "out", 4, kA4, {450, 640});
  // The target first holds 300000 bytes of x, so the copy must replace longer content entirely.
  // Export answers with an empty body, and a later Impose of the same request gives the paths to
  // compare against.
  const std::string to = dir_.Write("export.pdf", std::string(300000, 'x'));
  const HttpReply reply = Export(request, to);
  EXPECT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.body, "");
  const api::ImposeResult result = Imposed(request);
  // With a 450 x 640 sheet the sheets file is separate from the imposed one, and the sheets file
  // is what gets copied.
  EXPECT_NE(result.sheets.filepath, result.imposed.filepath);
  EXPECT_EQ(ReadFileBytes(to), ReadFileBytes(result.sheets.filepath));

  // Sheets of the imposed size without overlays: the imposed file is copied.
  request.imposition.sheetSize = {420, 594};
  EXPECT_EQ(Export(request, to).status, 200);
  const api::ImposeResult same = Imposed(request);
  EXPECT_EQ(same.sheets.filepath, same.imposed.filepath);
  EXPECT_EQ(ReadFileBytes(to), ReadFileBytes(same.imposed.filepath));

  // A target in a directory that does not exist fails with the copy error, and the directory is
  // not created.
  const std::string nowhere = dir_ / "missing/export.pdf";
  const api::Error error = Failed(Export(request, nowhere));
  EXPECT_EQ(error.message.rfind("could not copy file. ", 0), 0u) << error.message;
  EXPECT_NE(error.message.find("no such file or directory"), std::string::npos) << error.message;
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// The copy may land on none of the files the imposition reads or makes,
// however the path leads there; the customer's source stays as it was.
TEST_F(ExportHttp, RefusesToOverwriteTheSourceOrAFileOfTheImposition) {
  const std::string source = Numbered(dir_ / "src", 8, kA4);
  const api::ImposeRequest request = Request(source, dir_ / "out", 4, kA4, {450, 640});
  const api::ImposeResult result = Imposed(request);
  const std::string source_bytes = ReadFileBytes(source);
  // A symbolic link, a hard link and a path through src/sub/.. all reach the source file, so the
  // refusal must go by the file reached and not by the text of the path. The error repeats the
  // path as it was given.
  fs::create_symlink(source, dir_ / "link.pdf");
  fs::create_hard_link(source, dir_ / "hard.pdf");
  fs::create_directories(dir_ / "src/sub");
  const std::string sheets_bytes = ReadFileBytes(result.sheets.filepath);
  struct Case {
    std::string to;
    const char* what;
  };
  const Case cases[] = {
      {source, "the source pdf"},
      {dir_ / "link.pdf", "the source pdf"},
      {dir_ / "src/sub/../" + fs::path(source).filename().string(), "the source pdf"},
      {dir_ / "hard.pdf", "the source pdf"},
      {result.pages.filepath, "the pages pdf"},
      {result.imposed.filepath, "the imposed pdf"},
      {result.sheets.filepath, "the sheets pdf"},
      {utils::ChecksumPath(result.sheets.filepath), "a checksum of the imposition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const api::Error error = Failed(Export(request, c.to));
    EXPECT_EQ(error.message, fmt::format("could not copy file. create {}: it is {}", c.to, c.what));
    // After each refusal the source and the sheets file keep their bytes.
    EXPECT_TRUE(ReadFileBytes(source) == source_bytes);
    EXPECT_TRUE(ReadFileBytes(result.sheets.filepath) == sheets_bytes);
  }
  // The imposition still answers as before, from its files as they were.
  EXPECT_EQ(Imposed(request).sheets.filepath, result.sheets.filepath);
}

}  // namespace
}  // namespace imposer::imposer_test

/*
 * Tests the information report on hand-written PDFs: page count, version, producer decoding and
 * distinct sizes. Over the test corpus, it checks each page's boxes and rotation against poppler's
 * pdfinfo and checks that the document survives a write and a second read. PopplerPages parses
 * pdfinfo's box output into per-page records, and ExpectNear compares rectangles coordinate by
 * coordinate.
 */
#include "pdf/vexlor/report.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "pdf/vexlor/document.hpp"
#include "testing/base/command.hpp"
#include "testing/base/corpus.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::vexlor {
namespace {

using testing::TestPage;
using testing::TestPdf;

TEST(InfoReport, ReportsPagesVersionProducerAndDistinctSizes) {
  // Page 2 is turned 90 degrees, so it shows as 842 x 595. Page 4 is 0.004 points wider than page
  // 1, which is within kSameSizeTolerance.
  TestPdf pdf{
      .pages = {TestPage{.width = 595, .height = 842},
                TestPage{.width = 595, .height = 842, .rotate = 90},
                TestPage{.width = 842, .height = 595}, TestPage{.width = 595.004, .height = 842}},
      .header = "%PDF-1.6",
      .producer = "(Writer 1.0)"};
  auto doc =
      testing::ReadMemory(std::make_shared<const std::string>(testing::Serialise(pdf)), "t.pdf");
  ASSERT_TRUE(doc);
  auto report = doc->Report();
  ASSERT_TRUE(report) << report.error().text();
  EXPECT_EQ(report->page_count, 4);
  EXPECT_EQ(report->version, "1.6");
  EXPECT_EQ(report->producer, "Writer 1.0");
  ASSERT_EQ(report->pages.size(), 4u);
  EXPECT_EQ(report->pages[1].rotation, 90);
  // Page 2 shows as 842 x 595 like page 3; page 4 differs from page 1 by rounding only.
  EXPECT_EQ(report->distinct_sizes, (std::vector<Dim>{{595, 842}, {842, 595}}));
}

TEST(InfoReport, DecodesTheProducerText) {
  struct Case {
    std::string literal;
    std::string want;
  };
  // Each literal is written as the raw /Producer string: a hex string with a byte-order mark, a
  // literal with octal escapes, and an empty string.
  for (const Case& c : std::vector<Case>{
           {"<FEFF00E9007400E9>", "\xc3\xa9t\xc3\xa9"},       // UTF-16BE "été"
           {"(caf\\351 \\200)", "caf\xc3\xa9 \xe2\x80\xa2"},  // PDFDocEncoding, 0x80 is a bullet
           {"()", ""}}) {
    TestPdf pdf{.pages = {TestPage{}}, .producer = c.literal};
    auto doc =
        testing::ReadMemory(std::make_shared<const std::string>(testing::Serialise(pdf)), "t.pdf");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Report()->producer, c.want) << c.literal;
  }
  // A document built without setting a producer also reports an empty one.
  auto doc = testing::ReadMemory(
      std::make_shared<const std::string>(testing::Serialise({.pages = {TestPage{}}})), "t");
  EXPECT_EQ(doc->Report()->producer, "");
}

// What poppler's pdfinfo says about each page: media box, crop box, rotation.
struct PopplerPage {
  Rect media;
  Rect crop;
  int rotation = 0;
};

// Runs pdfinfo over pages 1 to `pages` and keys its results by page number. If pdfinfo cannot open
// the file, its output has no matches and the map stays empty.
std::map<int, PopplerPage> PopplerPages(const std::string& path, int pages) {
  const std::string out =
      testing::RunCommand(fmt::format("pdfinfo -f 1 -l {} -box '{}' 2>/dev/null", pages, path))
          .output;
  std::map<int, PopplerPage> result;
  // Static, so each regex is compiled once across calls. The groups are the page number, the box
  // kind and the four coordinates.
  static const std::regex box(
      R"(Page\s+(\d+) (MediaBox|CropBox):\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+))");
  static const std::regex rot(R"(Page\s+(\d+) rot:\s+(\d+))");
  for (std::sregex_iterator it(out.begin(), out.end(), box), end; it != end; ++it) {
    const auto& m = *it;
    Rect r{std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6])};
    (m[2] == "MediaBox" ? result[std::stoi(m[1])].media : result[std::stoi(m[1])].crop) = r;
  }
  for (std::sregex_iterator it(out.begin(), out.end(), rot), end; it != end; ++it)
    result[std::stoi((*it)[1])].rotation = std::stoi((*it)[2]);
  return result;
}

// Each coordinate must be within 0.006 points; `where` names the file and page when a check fails.
void ExpectNear(const Rect& got, const Rect& want, const std::string& where) {
  EXPECT_NEAR(got.llx, want.llx, 0.006) << where;
  EXPECT_NEAR(got.lly, want.lly, 0.006) << where;
  EXPECT_NEAR(got.urx, want.urx, 0.006) << where;
  EXPECT_NEAR(got.ury, want.ury, 0.006) << where;
}

// Every readable corpus file: boxes and rotations agree with poppler's, page
// for page, and the document survives a write and a second read.
TEST(InfoReport, AgreesWithPopplerOnTheCorpus) {
  int checked = 0;
  for (const auto& entry : testing::LoadManifest()) {
    // Skips entries the manifest marks as having no header, an error or no pages, since they have
    // no report to compare.
    if (entry.header_version == "none" || entry.pages == "error" || entry.pages == "0") continue;
    auto doc = testing::ReadPath(entry.path());
    ASSERT_TRUE(doc) << entry.file << ": " << doc.error().text();
    auto report = doc->Report();
    ASSERT_TRUE(report) << entry.file << ": " << report.error().text();
    ASSERT_EQ(report->page_count, std::stoi(entry.pages)) << entry.file;

    const auto poppler = PopplerPages(entry.path(), report->page_count);
    // pdfinfo cannot open every damaged file that is repaired here; compare where it can.
    if (!poppler.empty()) {
      // Asserted first, because poppler.at below throws for a page number missing from the map.
      ASSERT_EQ(poppler.size(), report->pages.size()) << entry.file;
      for (int i = 0; i < report->page_count; ++i) {
        const std::string where = fmt::format("{} page {}", entry.file, i + 1);
        const PopplerPage& want = poppler.at(i + 1);
        ExpectNear(report->pages[i].media_box, want.media, where);
        ExpectNear(report->pages[i].crop_box, want.crop, where);
        EXPECT_EQ(report->pages[i].rotation, want.rotation) << where;
      }
    }

    // Writes the document to memory and reads it back: the copy must open and keep the page count.
    std::string copy;
    StringSink sink(copy);
    ASSERT_TRUE(doc->Write(sink)) << entry.file;
    auto again =
        testing::ReadMemory(std::make_shared<const std::string>(std::move(copy)), entry.file);
    ASSERT_TRUE(again) << entry.file << ": " << again.error().text();
    EXPECT_EQ(again->PageCount(), report->page_count) << entry.file;
    ++checked;
  }
  // Fails if the manifest filters leave too few files fully checked.
  EXPECT_GE(checked, 35);
}

}  // namespace
}  // namespace imposer::vexlor

/*
 * Tests the whole-PDF checks on generated documents: a classic cross-reference table, the same
 * document rewritten with a cross-reference stream, a hand-appended incremental update, and
 * damaged copies of the first two. Each case goes through the byte form, the path form after being
 * written to a temporary directory, and IsWholeCachedPdf, so all three entry points must agree.
 * Refusals are compared as exact text, so a changed message in the checker has to be changed here
 * too.
 */
#include "server/imposer/utils/pdf_files/whole_pdf.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/test_pdf.hpp"
#include "server/imposer/utils/files/test_temp_dir.hpp"

namespace imposer::utils {
namespace {

using vexlor::testing::Serialise;
using vexlor::testing::TestPage;
using vexlor::testing::TestPdf;

// Shared by ClassicPdf, and through it by StreamPdf and UpdatedPdf, so every form describes the
// same two-page document.
const TestPdf kTwoPages{.pages = {TestPage{}, TestPage{}}};

// A PDF with a classic cross-reference table.
std::string ClassicPdf() { return Serialise(kTwoPages); }

// The same document as this service writes it: a cross-reference stream.
std::string StreamPdf() {
  // Reading the classic bytes and writing them back gives the stream form. EXPECT is used rather
  // than ASSERT because gtest's ASSERT macros only work in functions that return void.
  auto doc =
      vexlor::Document::ReadBytes(std::make_shared<const std::string>(ClassicPdf()), "classic.pdf");
  EXPECT_TRUE(doc) << doc.error().text();
  auto bytes = doc->WriteToMemory();
  EXPECT_TRUE(bytes) << bytes.error().text();
  return **bytes;
}

// The classic PDF with an incremental update after it: a new Info
// dictionary, its own table, trailer, startxref and %%EOF.
std::string UpdatedPdf() {
  std::string pdf = ClassicPdf();
  // "startxref" has 9 characters, so +10 also skips the line end. For a tail
  // "startxref\n1234\n%%EOF" the substring starts at "1234", and stoul stops at the newline after
  // it.
  const std::size_t prev = std::stoul(pdf.substr(pdf.rfind("startxref") + 10));
  // The appended object starts at the current end of the file, and this offset becomes its
  // 10-digit entry in the new table.
  const std::size_t object = pdf.size();
  pdf += "99 0 obj\n<< /Title (updated) >>\nendobj\n";
  const std::size_t xref = pdf.size();
  // The table has two subsections: the free entry 0 and object 99. /Prev links back to the
  // previous table, /Size 100 covers object 99, and the new startxref points at this table.
  pdf += fmt::format(
      "xref\n0 1\n0000000000 65535 f \n99 1\n{:010} 00000 n \ntrailer\n"
      "<< /Size 100 /Root 1 0 R /Info 99 0 R /Prev {} >>\nstartxref\n{}\n%%EOF\n",
      object, prev, xref);
  return pdf;
}

// The text after the last "startxref" replaced by `offset` and "%%EOF".
std::string PointedAt(std::string pdf, std::size_t offset) {
  // Only the text from the last startxref onwards is replaced, so the startxref of an earlier
  // section in an updated file is kept.
  pdf.resize(pdf.rfind("startxref"));
  return pdf + fmt::format("startxref\n{}\n%%EOF\n", offset);
}

TEST(CheckWholePdf, TakesWholeFilesOfEveryCrossReferenceForm) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"classic table", ClassicPdf()},
      {"cross-reference stream", StreamPdf()},
      {"incremental update", UpdatedPdf()},
      {"no line end after %%EOF",
       [] {
         std::string pdf = ClassicPdf();
         // Shows that %%EOF at the very end of the file, with no line feed after it, is still
         // accepted.
         pdf.pop_back();  // the last line feed
         return pdf;
       }()},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The check is run a second time only to print its error text when the first run fails.
    EXPECT_TRUE(CheckWholePdfBytes(c.bytes)) << CheckWholePdfBytes(c.bytes).error().text();
    const std::string path = dir.Write("whole.pdf", c.bytes);
    EXPECT_TRUE(CheckWholePdf(path));
    EXPECT_TRUE(IsWholeCachedPdf(path));
  }
}

// Each damage as it is found in a classic and a stream PDF alike: `damage`
// makes the file, `error` is what the checker says.
TEST(CheckWholePdf, RefusesFilesCutShortOrChangedAtTheirEnd) {
  using Damage = std::function<std::string(const std::string&)>;
  // `error` takes the whole file because some messages carry sizes and offsets derived from it.
  const struct {
    const char* name;
    Damage damage;
    std::function<std::string(const std::string&)> error;  // of the whole file
  } cases[] = {
      {"emptied", [](const std::string&) { return std::string(); },
       [](const std::string&) { return "it is empty"; }},
      {"truncated to half", [](const std::string& pdf) { return pdf.substr(0, pdf.size() / 2); },
       [](const std::string&) { return "no startxref at its end"; }},
      {"tail cut so that startxref is gone",
       [](const std::string& pdf) { return pdf.substr(0, pdf.rfind("startxref") + 4); },
       [](const std::string&) { return "no startxref at its end"; }},
      {"%%EOF cut", [](const std::string& pdf) { return pdf.substr(0, pdf.rfind("%%EOF") + 3); },
       [](const std::string&) { return "startxref is followed by no %%EOF"; }},
      {"bytes after %%EOF", [](const std::string& pdf) { return pdf + "junk\n"; },
       [](const std::string&) { return "5 bytes follow its %%EOF"; }},
      {"startxref outside the file",
       [](const std::string& pdf) { return PointedAt(pdf, pdf.size() * 2); },
       [](const std::string& pdf) {
         // The size in the message is that of the damaged file PointedAt returns, not the whole
         // file's. For a whole file of 1000 bytes, the message names startxref 2000 and the length
         // of the rewritten file.
         return fmt::format("startxref {} lies outside the file of {} bytes", pdf.size() * 2,
                            PointedAt(pdf, pdf.size() * 2).size());
       }},
      {"startxref at the header", [](const std::string& pdf) { return PointedAt(pdf, 0); },
       [](const std::string&) {
         // Offset 0 is the file header, which begins neither with "xref" nor with a
         // cross-reference stream object.
         return "startxref 0 points at neither xref nor a cross-reference stream";
       }},
  };
  testing::TempDir dir;
  // Every damage is applied to both the classic form and the stream form.
  for (const auto& [form, whole] :
       {std::pair<const char*, std::string>{"classic", ClassicPdf()}, {"stream", StreamPdf()}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(fmt::format("{}, {}", form, c.name));
      const std::string damaged = c.damage(whole);
      const std::string path = dir.Write("damaged.pdf", damaged);
      const auto checked = CheckWholePdf(path);
      // ASSERT, so that error() is never read from a check that succeeded.
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error().text(), c.error(whole));
      EXPECT_FALSE(CheckWholePdfBytes(damaged));
      // A damaged file that exists counts as absent for reuse.
      EXPECT_FALSE(IsWholeCachedPdf(path));
    }
  }
}

// Damage inside the last cross-reference section: the size it implies is
// more than the file holds.
TEST(CheckWholePdf, RefusesCrossReferenceSectionsThatRunPastTheEnd) {
  std::string classic = ClassicPdf();
  // This finds the last table's first subsection, the one starting at object 0. The insertion
  // point table+7 lies just before its entry count.
  const std::size_t table = classic.rfind("xref\n0 ");
  // The insertion comes after the table's start, so startxref still points at "xref". The only
  // fault left is a count whose entries run past the end of the file.
  classic.insert(table + 7, "90");  // "0 903": 903 entries of 20 bytes
  EXPECT_EQ(CheckWholePdfBytes(classic).error().text(),
            fmt::format("the cross-reference table at {} runs past the end of the file of {} "
                        "bytes",
                        table, classic.size()));

  std::string stream = StreamPdf();
  // The offset of the cross-reference stream object that the last startxref points at.
  const std::size_t at = std::stoul(stream.substr(stream.rfind("startxref") + 10));
  // "/Length " has 8 characters, so this is the position of the length's first digit.
  const std::size_t length = stream.find("/Length ", at) + 8;
  // A leading 9 enlarges the length while the object's offset stays the same. The expected message
  // reads the new length back with stoul.
  stream.insert(length, "9");  // a length beyond the file
  EXPECT_EQ(CheckWholePdfBytes(stream).error().text(),
            fmt::format("the cross-reference stream at {} does not end with endstream after its "
                        "{} bytes",
                        at, std::stoul(stream.substr(length))));

  std::string not_xref = StreamPdf();
  // Replacing five bytes with five keeps every offset, so only the /Type changes, and the object
  // is refused as neither form.
  not_xref.replace(not_xref.find("/XRef", at), 5, "/XObj");
  EXPECT_EQ(CheckWholePdfBytes(not_xref).error().text(),
            fmt::format("startxref {} points at neither xref nor a cross-reference stream", at));
}

TEST(IsWholeCachedPdf, AnAbsentFileIsNoCachedFile) {
  testing::TempDir dir;
  EXPECT_FALSE(IsWholeCachedPdf(dir / "absent.pdf"));
  EXPECT_FALSE(ReuseCachedPdf(dir / "absent.pdf"));
  // The directory exists but is no PDF, so it is not reused.
  EXPECT_FALSE(ReuseCachedPdf(dir.path()));  // a directory holds no PDF
  // Write returns the path it wrote, and a whole stream PDF there is reused.
  EXPECT_TRUE(ReuseCachedPdf(dir.Write("whole.pdf", StreamPdf())));
}

}  // namespace
}  // namespace imposer::utils

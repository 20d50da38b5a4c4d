/*
 * Tests GetPdfInfo on small PDFs built in the test and on the files of the test corpus. Each built
 * case is serialised, written to a temporary directory and read back through GetPdfInfo, so
 * reading, PdfInfoOf and the unit conversion are all exercised together. The table case checks the
 * size pick, the rotation and multi flags and the page list; the other tests check file facts, the
 * error sentinels and each corpus entry against its manifest.
 */
#include "server/imposer/utils/pdf_files/pdf_info.hpp"

#include <gtest/gtest.h>

#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "testing/base/corpus.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/temp_dir.hpp"

namespace imposer::utils {
namespace {

using testing::TestPage;
using testing::TestPdf;

// A page of the given size in millimetres, stored in points.
TestPage MmPage(double width, double height, int rotate = 0) {
  // Sizes go in as millimetres turned into points, and GetPdfInfo turns them back with ToMm, so
  // the expected sizes in the cases are the same millimetres as the inputs.
  return TestPage{
      .width = vexlor::MmToPoints(width), .height = vexlor::MmToPoints(height), .rotate = rotate};
}

// The comparison allows 1e-9 because millimetres to points and back is floating point and need not
// return the exact input; `where` names the case in any failure.
void ExpectSize(const api::Size& got, const api::Size& want, const std::string& where) {
  EXPECT_NEAR(got.width, want.width, 1e-9) << where;
  EXPECT_NEAR(got.height, want.height, 1e-9) << where;
}

// The two multi flags expect OptBool set to true or left unset, never set to false; a
// rotation_degrees of nullopt expects rotationDegrees unset.
struct InfoCase {
  std::string name;
  std::vector<TestPage> pages;
  api::Size size;
  bool multi_sizes = false;
  bool multi_rotations = false;
  std::optional<std::int64_t> rotation_degrees;
  // Expected pagesInfo (mm and degrees); empty: absent.
  std::vector<api::PageInfo> pages_info;
};

// Worked cases: "last larger page wins" picks 100x100, then 50x200 because 200 > 100, then 60x60
// because 60 > 50, giving 60x60. "pick is one page's size" moves from 200x300 to 210x290 whole,
// not to 210x300. With rotations 0, 90 and 90, the unrotated page is skipped by the tally, so
// rotationDegrees is 90.
TEST(GetPdfInfo, SizesRotationsAndPageLists) {
  const api::Size a4{210, 297}, a4l{297, 210};
  const std::vector<InfoCase> cases = {
      {"A4 pages", {MmPage(210, 297), MmPage(210, 297), MmPage(210, 297)}, a4},
      {"all turned a quarter", {MmPage(210, 297, 90), MmPage(210, 297, 90)}, a4l, false, false, 90},
      {"unrotated pages do not count",
       {MmPage(210, 297), MmPage(210, 297, 90), MmPage(210, 297, 90)},
       a4l,
       true,
       false,
       90,
       {{a4, 0}, {a4l, 90}, {a4l, 90}}},
      {"rotations differ",
       {MmPage(210, 297, 90), MmPage(210, 297, 180), MmPage(210, 297, 90)},
       a4l,
       true,
       true,
       std::nullopt,
       {{a4l, 90}, {a4, 180}, {a4l, 90}}},
      {"rotations differ, sizes do not",
       {MmPage(210, 297, 90), MmPage(210, 297, 270)},
       a4l,
       false,
       true,
       std::nullopt,
       {{a4l, 90}, {a4l, 270}}},
      {"wider page replaces the pick",
       {MmPage(210, 297), MmPage(297, 210)},
       a4l,
       true,
       false,
       std::nullopt,
       {{a4, 0}, {a4l, 0}}},
      {"pick is one page's size",
       {MmPage(200, 300), MmPage(210, 290)},
       {210, 290},
       true,
       false,
       std::nullopt,
       {{{200, 300}, 0}, {{210, 290}, 0}}},
      {"last larger page wins",
       {MmPage(100, 100), MmPage(50, 200), MmPage(60, 60)},
       {60, 60},
       true,
       false,
       std::nullopt,
       {{{100, 100}, 0}, {{50, 200}, 0}, {{60, 60}, 0}}},
  };
  // Every case writes the same file name in this one directory, each overwriting the one before.
  testing::TempDir dir;
  for (const InfoCase& c : cases) {
    const std::string path = dir.Write("case.pdf", testing::Serialise({.pages = c.pages}));
    auto info = GetPdfInfo(path);
    // ASSERT ends the whole test at the first case that cannot be read, because all the cases run
    // inside this single test.
    ASSERT_TRUE(info) << c.name << ": " << info.error().text();
    EXPECT_EQ(info->numberPages, static_cast<std::int64_t>(c.pages.size())) << c.name;
    ExpectSize(info->size, c.size, c.name);
    // An unset OptBool is the default, and PdfInfoOf only ever sets these flags to true.
    EXPECT_EQ(info->hasMultiSizes, c.multi_sizes ? api::OptBool(true) : api::OptBool()) << c.name;
    EXPECT_EQ(info->hasMultiRotations, c.multi_rotations ? api::OptBool(true) : api::OptBool())
        << c.name;
    EXPECT_EQ(info->rotationDegrees,
              c.rotation_degrees ? api::OptInt(*c.rotation_degrees) : api::OptInt())
        << c.name;
    // PdfInfoOf fills pagesInfo only when the page sizes differ or the rotations differ, so the
    // cases that leave the page list empty expect it to be absent.
    if (c.pages_info.empty()) {
      EXPECT_FALSE(info->pagesInfo.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(info->pagesInfo.has_value()) << c.name;
    // The count is asserted first so that the indexing below stays in range.
    ASSERT_EQ(info->pagesInfo->size(), c.pages_info.size()) << c.name;
    for (std::size_t i = 0; i < c.pages_info.size(); ++i) {
      ExpectSize((*info->pagesInfo)[i].size, c.pages_info[i].size, c.name);
      EXPECT_EQ((*info->pagesInfo)[i].rotation, c.pages_info[i].rotation)
          << c.name << " page " << i + 1;
    }
  }
}

// The header says 1.7 while the catalog says /Version 2.0, and "2.0" is expected. The producer is
// written as a PDF string in parentheses and comes back without them.
TEST(GetPdfInfo, FileFacts) {
  testing::TempDir dir;
  const std::string bytes = testing::Serialise({.pages = {TestPage{.width = 595, .height = 842}},
                                                .header = "%PDF-1.7",
                                                .catalog_extra = "/Version /2.0",
                                                .producer = "(Test Writer)"});
  const std::string path = dir.Write("facts.pdf", bytes);
  auto info = GetPdfInfo(path);
  ASSERT_TRUE(info) << info.error().text();
  EXPECT_EQ(info->filepath, path);
  // fileSize is the size of the document's source, which is every serialised byte.
  EXPECT_EQ(info->fileSize, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(info->version, "2.0");
  EXPECT_EQ(info->producer, "Test Writer");
  // 595 x 842 points times 0.35277… millimetres per point (25.4 / 72) gives about 209.9 x 297.0
  // mm.
  ExpectSize(info->size, {595 * 0.3527777777777778, 842 * 0.3527777777777778}, "points");
}

// A text file fails with an error that matches two sentinels, and its text joins the two messages
// with ": ".
TEST(GetPdfInfo, FailuresCarryTheirSentinels) {
  testing::TempDir dir;
  auto empty = GetPdfInfo(dir.Write("empty.pdf", ""));
  ASSERT_FALSE(empty);
  EXPECT_TRUE(base::Is(empty.error(), vexlor::ErrFileIsEmpty()));
  EXPECT_EQ(empty.error().text(), "file is empty");

  auto text = GetPdfInfo(dir.Write("text.pdf", "just some text\n"));
  ASSERT_FALSE(text);
  EXPECT_TRUE(base::Is(text.error(), vexlor::ErrNotPdfFile()));
  EXPECT_TRUE(base::Is(text.error(), vexlor::ErrNoHeaderVersion()));
  EXPECT_EQ(text.error().text(), "not a pdf file: vexlor: no header version available");

  // A missing file and a directory both fail, but with neither of the two sentinels, so callers
  // can tell them apart from an empty file or a file that is not a PDF.
  for (const std::string& path : {dir / "missing.pdf", dir.path()}) {
    auto failed = GetPdfInfo(path);
    ASSERT_FALSE(failed) << path;
    EXPECT_FALSE(base::Is(failed.error(), vexlor::ErrFileIsEmpty())) << path;
    EXPECT_FALSE(base::Is(failed.error(), vexlor::ErrNotPdfFile())) << path;
  }
  // Only the missing file's message is pinned here; the directory's message is left unchecked.
  EXPECT_EQ(GetPdfInfo(dir / "missing.pdf").error().text(),
            "open " + (dir / "missing.pdf") + ": no such file or directory");
}

// The version a reader takes: the catalog's when above the header's.
std::string EffectiveVersion(const testing::CorpusEntry& entry) {
  // In the manifest, "-" and "n/a" mean that the catalog gives no version. The versions are
  // compared as strings: a header of "1.4" with a catalog of "1.7" gives "1.7", and a catalog of
  // "1.3" gives "1.4".
  const bool catalog = entry.catalog_version != "-" && entry.catalog_version != "n/a";
  return catalog && entry.catalog_version > entry.header_version ? entry.catalog_version
                                                                 : entry.header_version;
}

// Every corpus file: readable ones give the manifest's page count and version;
// the rest fail with an error that says why.
TEST(GetPdfInfo, WalksTheCorpus) {
  // The lower bound makes the test fail if the manifest loads few entries or none, rather than
  // pass with nothing checked.
  const auto manifest = testing::LoadManifest();
  ASSERT_GE(manifest.size(), 45u);
  for (const auto& entry : manifest) {
    auto info = GetPdfInfo(entry.path());
    const std::string& f = entry.file;
    // The branches are tried in order, and an entry takes the first one that fits; for example, an
    // encrypted file whose pages are "error" meets the password branch before the general error
    // branch.
    if (std::filesystem::file_size(entry.path()) == 0) {
      ASSERT_FALSE(info) << f;
      EXPECT_TRUE(base::Is(info.error(), vexlor::ErrFileIsEmpty())) << f;
    } else if (entry.header_version == "none") {
      ASSERT_FALSE(info) << f;
      EXPECT_TRUE(base::Is(info.error(), vexlor::ErrNotPdfFile())) << f;
      EXPECT_TRUE(info.error().text().starts_with("not a pdf file: ")) << info.error().text();
    } else if (entry.pages == "0") {
      ASSERT_FALSE(info) << f << " must not report 0 pages";
      EXPECT_TRUE(base::Is(info.error(), vexlor::ErrNoPages())) << f << ": " << info.error().text();
    } else if (entry.pages == "error" && f.starts_with("encrypted")) {
      ASSERT_FALSE(info) << f;
      EXPECT_EQ(info.error().text(), "vexlor: password required to open encrypted file") << f;
    } else if (entry.pages == "error") {
      ASSERT_FALSE(info) << f;
      // The general read error begins with "vexlor: " followed by the file's path.
      EXPECT_TRUE(info.error().text().starts_with("vexlor: " + entry.path()))
          << info.error().text();
    } else {
      ASSERT_TRUE(info) << f << ": " << info.error().text();
      EXPECT_EQ(info->numberPages, std::stoll(entry.pages)) << f;
      EXPECT_EQ(info->version, EffectiveVersion(entry)) << f;
      // PdfInfoOf moves the page list in under the same conditions that set the flags, so a page
      // list is present exactly when a flag is set.
      EXPECT_EQ(info->pagesInfo.has_value(), info->hasMultiSizes.set || info->hasMultiRotations.set)
          << f;
    }
  }
}

// Checks corpus files known to mix page sizes or rotations.
TEST(GetPdfInfo, CorpusFilesWithMixedPages) {
  auto mixed = GetPdfInfo(testing::CorpusFile("mixed-sizes-openoffice.pdf"));
  ASSERT_TRUE(mixed);
  EXPECT_TRUE(mixed->hasMultiSizes.set);
  ASSERT_TRUE(mixed->pagesInfo);
  EXPECT_EQ(mixed->pagesInfo->size(), 3u);

  // Rotations 0, 90, 180, 270 and 360 (shown as 0) on A4 pages.
  auto rotated = GetPdfInfo(testing::CorpusFile("rotate-90-180-270-360.pdf"));
  ASSERT_TRUE(rotated);
  EXPECT_TRUE(rotated->hasMultiRotations.set);
  // With differing rotations, the tally resets its common rotation to 0, so rotationDegrees stays
  // unset.
  EXPECT_FALSE(rotated->rotationDegrees.set);
  std::vector<std::int64_t> degrees;
  for (const auto& page : *rotated->pagesInfo) degrees.push_back(page.rotation);
  EXPECT_EQ(degrees, (std::vector<std::int64_t>{90, 180, 270, 0}));

  auto book = GetPdfInfo(testing::CorpusFile("distiller-book-352p-linearized.pdf"));
  ASSERT_TRUE(book);
  EXPECT_EQ(book->numberPages, 352);
  // The book's producer is expected to be read and to be non-empty.
  EXPECT_EQ(book->producer.empty(), false);
  EXPECT_TRUE(book->hasMultiSizes.set);  // 480 x 678 and 612 x 792 pages
}

}  // namespace
}  // namespace imposer::utils

/*
 * Tests of Document, each of which reads a PDF from the corpus or one built from a TestPdf
 * description and then checks what reading, writing or the object methods produce. Where the two
 * sources must agree, a document is read both from a file and from memory. Written output is read
 * back in to be checked, and QPDF's objects are looked at directly through internal::Access. Error
 * texts are compared in full, so any change in their wording shows up here.
 */
#include "pdf/vexlor/document.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>

#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/internal/qpdf_access.hpp"
#include "testing/base/corpus.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::vexlor {
namespace {

using testing::ContentsForm;
using testing::CorpusFile;
using testing::TestPage;
using testing::TestPdf;

// Serialises the description and reads it from memory under the name test.pdf.
base::Result<Document> ReadPdf(const TestPdf& pdf) {
  return testing::ReadMemory(std::make_shared<const std::string>(testing::Serialise(pdf)),
                             "test.pdf");
}

// A failed write is recorded as a test failure, and whatever was written so far is still returned.
std::string WriteToMemory(const Document& doc) {
  std::string out;
  StringSink sink(out);
  auto written = doc.Write(sink);
  EXPECT_TRUE(written) << written.error().text();
  return out;
}

// A corpus file read as a file, and its bytes read from memory under the
// file's name: a document is read one way whatever holds its bytes, so both
// give the same document or the same error.
std::vector<base::Result<Document>> ReadFromFileAndMemory(const std::string& file) {
  // Element 0 is the file read and element 1 the memory read. Callers compare against element 0.
  std::vector<base::Result<Document>> read;
  read.push_back(testing::ReadPath(CorpusFile(file)));
  std::ifstream in(CorpusFile(file), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  read.push_back(
      testing::ReadMemory(std::make_shared<const std::string>(std::move(bytes)), CorpusFile(file)));
  return read;
}

TEST(DocumentRead, OpensWellFormedAndRepairableFiles) {
  struct Case {
    std::string file;
    int pages;
  };
  for (const Case& c :
       std::vector<Case>{{"libreoffice-writer-1p.pdf", 1},
                         {"broken-xref-word2019.pdf", 1},    // xref rebuilt
                         {"pdf20-header-at-offset.pdf", 1},  // 656 bytes before the header
                         {"encrypted-aes128-empty-user-pw.pdf", 1},
                         {"encrypted-aes256-empty-user-pw.pdf", 30},
                         {"distiller-book-352p-linearized.pdf", 352}}) {
    // Each source must give the same page count, repairs and version as the file read.
    const auto read = ReadFromFileAndMemory(c.file);
    for (const auto& doc : read) {
      ASSERT_TRUE(doc) << c.file << ": " << doc.error().text();
      EXPECT_EQ(doc->PageCount(), c.pages) << c.file;
      EXPECT_EQ(doc->Repairs(), read[0]->Repairs()) << c.file;
      EXPECT_EQ(doc->Version().Text(), read[0]->Version().Text()) << c.file;
    }
  }
}

// A plain error must start with vexlor: and name the file, while a sentinel case must match that
// exact error.
TEST(DocumentRead, RefusesFilesItCannotTrust) {
  struct Case {
    std::string file;
    const base::Error* sentinel;  // nullptr: a plain "vexlor: " error
  };
  for (const Case& c : std::vector<Case>{
           {"broken-zero-bytes.pdf", &ErrFileIsEmpty()},
           {"broken-not-a-pdf.pdf", &ErrNotPdfFile()},
           {"missing-header-recoverable.pdf", &ErrNotPdfFile()},  // QPDF alone would recover it
           {"encrypted-user-password-required.pdf", &ErrPasswordRequired()},
           {"zero-pages.pdf", &ErrNoPages()},
           {"broken-truncated-linearized.pdf", &ErrNoPages()},
           {"broken-header-only.pdf", nullptr},
           {"broken-truncated-half.pdf", nullptr},
       }) {
    const auto read = ReadFromFileAndMemory(c.file);
    for (const auto& doc : read) {
      ASSERT_FALSE(doc) << c.file;
      // Both reads must fail with the same text, including the name, which is the same path for
      // both.
      EXPECT_EQ(doc.error().text(), read[0].error().text()) << c.file;
      if (c.sentinel) {
        EXPECT_TRUE(base::Is(doc.error(), *c.sentinel)) << c.file << ": " << doc.error().text();
        if (c.sentinel == &ErrNotPdfFile()) {
          // A file that is not a PDF also carries the no-header-version error inside it.
          EXPECT_TRUE(base::Is(doc.error(), ErrNoHeaderVersion())) << doc.error().text();
        }
      } else {
        EXPECT_TRUE(doc.error().text().starts_with("vexlor: ")) << doc.error().text();
        EXPECT_NE(doc.error().text().find(c.file), std::string::npos) << doc.error().text();
      }
    }
  }
}

// Refused on opening, before any of it is read: a sparse file costs no disk.
TEST(DocumentRead, RefusesSourcesOfAGibibyteOrMore) {
  const std::filesystem::path path =
      std::filesystem::path(::testing::TempDir()) / "document_test_huge.pdf";
  std::ofstream(path, std::ios::binary) << "%PDF-1.4\n";
  // Exactly at the limit the file is refused; one byte less is accepted by SourceFile::Open. The
  // error gives the size as 1073741824 bytes.
  std::filesystem::resize_file(path, kSourceBytesLimit);
  auto doc = testing::ReadPath(path.string());
  std::filesystem::resize_file(path, kSourceBytesLimit - 1);
  auto smaller = SourceFile::Open(path.string());
  // Removed before the asserts, since a failing ASSERT returns at once and would leave the file
  // behind.
  std::filesystem::remove(path);
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().text(),
            fmt::format("read {}: file of 1073741824 bytes is too large: sources must be smaller "
                        "than 1 GiB",
                        path.string()));
  ASSERT_TRUE(smaller) << smaller.error().text();
  EXPECT_EQ((*smaller)->Size(), kSourceBytesLimit - 1);
}

TEST(DocumentRead, MissingFileIsAnOsError) {
  auto doc = testing::ReadPath("/nonexistent/dir/file.pdf");
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().text(), "open /nonexistent/dir/file.pdf: no such file or directory");
}

TEST(DocumentRead, RepairsQuietly) {
  ::testing::internal::CaptureStderr();
  auto doc = testing::ReadPath(CorpusFile("pdf20-broken-xref-recoverable.pdf"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(doc) << doc.error().text();
  EXPECT_EQ(err, "");
}

// A page tree whose root names itself its parent, its pages inheriting
// their box, rotation and resources from it.
std::string RootIsItsOwnParentPdf() {
  TestPdf pdf;
  // These entries go on the Pages dictionary, object 2, whose /Parent 2 0 R points back at itself.
  pdf.pages_extra =
      "/Parent 2 0 R /MediaBox [0 0 200 300] /Rotate 90 /Resources << /ProcSet [/PDF] >>";
  // Each page has no MediaBox of its own, so it inherits the tree's.
  for (int i = 0; i < 3; ++i) pdf.pages.push_back({.media_box = ""});
  return testing::Serialise(pdf);
}

TEST(DocumentRead, TellsWhatItRepaired) {
  struct Case {
    std::string name;
    std::function<base::Result<Document>()> read;
    bool repaired;
  };
  const auto corpus = [](const char* file) {
    return [file] { return testing::ReadPath(CorpusFile(file)); };
  };
  const Case cases[] = {
      {"sound", corpus("libreoffice-writer-1p.pdf"), false},
      {"xref rebuilt", corpus("broken-xref-word2019.pdf"), true},
      {"PDF 2.0 xref rebuilt", corpus("pdf20-broken-xref-recoverable.pdf"), true},
      {"page tree root its own parent",
       [] {
         return testing::ReadMemory(std::make_shared<const std::string>(RootIsItsOwnParentPdf()),
                                    "own-parent.pdf");
       },
       true},
      {"trailer /Info an array",
       [] {
         // The objects are numbered in order: 1 catalog, 2 pages, 3 page, 4 an array, which the
         // trailer's /Info points to.
         return testing::ReadMemory(
             std::make_shared<const std::string>(testing::SerialiseObjects(
                 {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>", "[1 2 3]"},
                 "%PDF-1.4", "/Info 4 0 R")),
             "info.pdf");
       },
       true},
  };
  for (const Case& c : cases) {
    auto doc = c.read();
    ASSERT_TRUE(doc) << c.name << ": " << doc.error().text();
    // Repairs are empty exactly when the case is sound.
    EXPECT_EQ(doc->Repairs().empty(), !c.repaired) << c.name;
    for (const std::string& repair : doc->Repairs()) {
      EXPECT_FALSE(repair.empty()) << c.name;
      // Repair texts must not name the file, so .pdf may not appear in them.
      EXPECT_EQ(repair.find(".pdf"), std::string::npos) << c.name << ": names the file: " << repair;
    }
  }
  auto own_parent = testing::ReadMemory(
      std::make_shared<const std::string>(RootIsItsOwnParentPdf()), "own-parent.pdf");
  ASSERT_TRUE(own_parent);
  // Object 1 is the catalog, whose /Pages points at a root that names itself as its parent.
  EXPECT_EQ(
      own_parent->Repairs(),
      std::vector<std::string>{"object 1 0 at offset 25: document page tree root (root -> /Pages) "
                               "doesn't point to the root of the page tree; attempting "
                               "to correct"});
}

// Written as QPDF repaired it, the tree would keep its root's wrong parent;
// rebuilt, it is a sound tree whose pages show what they showed.
TEST(DocumentObjects, RebuildPageTreeMakesARepairedTreeSound) {
  auto doc = testing::ReadMemory(std::make_shared<const std::string>(RootIsItsOwnParentPdf()),
                                 "own-parent.pdf");
  ASSERT_TRUE(doc) << doc.error().text();
  ASSERT_FALSE(doc->Repairs().empty());
  // Written without a rebuild, the tree is read back with the same repair.
  auto as_repaired =
      testing::ReadMemory(std::make_shared<const std::string>(WriteToMemory(*doc)), "written");
  ASSERT_TRUE(as_repaired);
  EXPECT_FALSE(as_repaired->Repairs().empty()) << "written as it is, the tree is still wrong";

  ASSERT_TRUE(doc->RebuildPageTree());
  auto rebuilt =
      testing::ReadMemory(std::make_shared<const std::string>(WriteToMemory(*doc)), "rebuilt");
  ASSERT_TRUE(rebuilt) << rebuilt.error().text();
  // Rebuilt, it reads back with no repairs at all.
  EXPECT_EQ(rebuilt->Repairs(), std::vector<std::string>{});
  ASSERT_EQ(rebuilt->PageCount(), 3);
  for (int number = 1; number <= 3; ++number) {
    auto page = rebuilt->PageAt(number);
    ASSERT_TRUE(page);
    // The box and rotation were inherited from the old root and are now the page's own.
    EXPECT_EQ(page->Geometry().media_box, (Rect{0, 0, 200, 300})) << number;
    EXPECT_EQ(page->Geometry().rotation, 90) << number;
    // The page's own now: the tree above it is new and holds nothing.
    auto resources = page->Entry("Resources");
    ASSERT_TRUE(resources) << number;
    EXPECT_TRUE(resources->present) << number;
  }
}

// Boxes no viewer could show are refused when read, before anything computes
// with them: the first page that has one is named.
TEST(DocumentRead, RefusesBoxesNoPageHas) {
  // 308 zeros after a 1 make 1e308, while 309 nines exceed the largest double and read as
  // infinity.
  const std::string e308 = "1" + std::string(308, '0') + ".0";  // 1e308, a finite double
  const std::string beyond = std::string(309, '9') + ".0";      // above the largest double
  struct Case {
    std::string what;
    TestPdf pdf;
    std::string error;
  };
  // Sizes print in millimetres, e.g. 842 pt is 297.0 mm and 595 pt is 209.9 mm. -1e308 to 1e308
  // overflows to inf, while an infinite bottom and top give inf minus inf, which is nan.
  const Case cases[] = {
      {"width overflowing",
       {.pages = {TestPage{.media_box = "[-" + e308 + " 0 " + e308 + " 842]"}}},
       "vexlor: page 1: MediaBox size infx297.0 is not finite"},
      {"corner beyond the largest double",
       {.pages = {TestPage{.media_box = "[0 0 " + beyond + " 842]"}}},
       "vexlor: page 1: MediaBox size infx297.0 is not finite"},
      {"both corners infinite",
       {.pages = {TestPage{.media_box = "[0 " + beyond + " 595 " + beyond + "]"}}},
       "vexlor: page 1: MediaBox size 209.9xnan is not finite"},
      {"an inf literal, which PDF reads as no number",
       {.pages = {TestPage{.media_box = "[0 0 inf 842]"}}},
       "vexlor: page 1: MediaBox is not four numbers"},
      {"three numbers",
       {.pages = {TestPage{.media_box = "[0 0 595]"}}},
       "vexlor: page 1: MediaBox is not four numbers"},
      {"no width",
       {.pages = {TestPage{.media_box = "[0 0 0 100]"}}},
       "vexlor: page 1: MediaBox size 0.0x35.3 is below the minimum of 1.0 mm a side"},
      {"under a millimetre",
       {.pages = {TestPage{.media_box = "[10 10 12.8 852]"}}},
       "vexlor: page 1: MediaBox size 1.0x297.0 is below the minimum of 1.0 mm a side"},
      {"under a millimetre tall",
       {.pages = {TestPage{.media_box = "[0 0 595 2.83]"}}},
       "vexlor: page 1: MediaBox size 209.9x1.0 is below the minimum of 1.0 mm a side"},
      {"over 200 inches",
       {.pages = {TestPage{.media_box = "[0 0 14400.1 842]"}}},
       "vexlor: page 1: MediaBox size 5080.0x297.0 exceeds the maximum of 5080.0 mm a side"},
      {"a finite width no page has",
       {.pages = {TestPage{.media_box = "[-" + e308 + " 0 0 842]"}}},
       "vexlor: page 1: MediaBox corner -1e+308 lies beyond 2147483647"},
      {"exponent notation, which PDF does not have",
       {.pages = {TestPage{.media_box = "[1e10 0 10000000595.0 842]"}}},
       "vexlor: page 1: MediaBox is not four numbers"},
      {"far from the origin",
       {.pages = {TestPage{.media_box = "[10000000000.0 0 10000000595.0 842]"}}},
       "vexlor: page 1: MediaBox corner 10000000000 lies beyond 2147483647"},
      {"crop box",
       {.pages = {TestPage{.extra = "/CropBox [0 0 " + beyond + " 842]"}}},
       "vexlor: page 1: CropBox size infx297.0 is not finite"},
      {"inherited by the second page",
       {.pages = {TestPage{}, TestPage{.media_box = ""}},
        .pages_extra = "/MediaBox [0 0 595 " + beyond + "]"},
       "vexlor: page 2: MediaBox size 209.9xinf is not finite"},
      // A trim is scaled to the page size: a speck of one would be magnified.
      {"trim of half a point",
       {.pages = {TestPage{.extra = "/TrimBox [10 10 10.5 10.5]"}}},
       "vexlor: page 1: TrimBox size 0.2x0.2 is below the minimum of 1.0 mm a side"},
      {"trim of a billionth of a point",
       {.pages = {TestPage{.extra = "/TrimBox [10 10 10.000000001 500]"}}},
       "vexlor: page 1: TrimBox size 0.0x172.9 is below the minimum of 1.0 mm a side"},
      {"trim mostly beyond the media box, as it is used",
       {.pages = {TestPage{}, TestPage{.extra = "/TrimBox [0 841 595 900]"}}},
       "vexlor: page 2: TrimBox size 209.9x0.3 is below the minimum of 1.0 mm a side"},
  };
  for (const Case& c : cases) {
    auto doc = ReadPdf(c.pdf);
    ASSERT_FALSE(doc) << c.what;
    EXPECT_EQ(doc.error().text(), c.error) << c.what;
  }

  // The largest, smallest and oddest boxes a page can have are read.
  for (const std::string& box :
       std::vector<std::string>{"[0 0 2.835 2.835]", "[0 0 14400 14400]",
                                "[-2147483647 0 -2147483000 842]", "[600 800 -10 -20]"}) {
    // 2.835 pt is just over a millimetre and 14400 pt is the maximum. Corners may sit at the limit
    // or come in reversed order.
    auto doc = ReadPdf({.pages = {TestPage{.media_box = box, .extra = "/CropBox " + box}}});
    EXPECT_TRUE(doc) << box << ": " << doc.error().text();
  }
  // So are trims of a millimetre, and trims that are no box, which are not used.
  for (const std::string& trim : std::vector<std::string>{"[10 10 12.835 12.835]", "[0 0 0 0]",
                                                          "[0 0 595]", "[900 900 1000 1000]"}) {
    // An empty, three-number or outside trim is taken as no trim at all and does not fail the
    // read.
    auto doc = ReadPdf({.pages = {TestPage{.extra = "/TrimBox " + trim}}});
    EXPECT_TRUE(doc) << trim << ": " << doc.error().text();
  }
}

TEST(DocumentRead, DocumentWithoutPagesIsAnError) {
  // An empty TestPdf has no pages.
  auto doc = ReadPdf(TestPdf{});
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().text(), "vexlor: document has no pages");
}

TEST(DocumentVersion, CatalogVersionWinsOnlyWhenHigher) {
  struct Case {
    std::string header;
    std::string catalog;
    std::string want;
  };
  // The catalog's /Version is used only when it is a name and higher than the header's.
  for (const Case& c :
       std::vector<Case>{{"%PDF-1.4", "", "1.4"},
                         {"%PDF-2.0", "", "2.0"},
                         {"%PDF-1.3", "/Version /1.4", "1.4"},
                         {"%PDF-1.7", "/Version /2.0", "2.0"},
                         {"%PDF-1.7", "/Version /1.4", "1.7"},
                         {"%PDF-1.5", "/Version (2.0)", "1.5"}}) {  // not a name: ignored
    TestPdf pdf{.pages = {TestPage{}}, .header = c.header, .catalog_extra = c.catalog};
    auto doc = ReadPdf(pdf);
    ASSERT_TRUE(doc) << doc.error().text();
    EXPECT_EQ(doc->Version().Text(), c.want) << c.header << " " << c.catalog;
  }
}

TEST(DocumentPageAt, CountsFromOne) {
  auto doc = ReadPdf(TestPdf{.pages = {TestPage{}, TestPage{}}});
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->PageAt(2)->Number(), 2);
  // Numbers count from 1, so 0, one past the last and negatives all fail, and the error gives the
  // page count.
  for (int bad : {0, 3, -1}) {
    auto page = doc->PageAt(bad);
    ASSERT_FALSE(page);
    EXPECT_EQ(page.error().text(),
              fmt::format("vexlor: page {} not found, document has 2 pages", bad));
  }
}

// The encoded sizes of every image stream, sorted.
std::vector<std::size_t> ImageStreamSizes(const Document& doc) {
  std::vector<std::size_t> sizes;
  for (QPDFObjectHandle object : internal::Access::Qpdf(doc).getAllObjects())
    if (object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Image"))
      sizes.push_back(object.getRawStreamData()->getSize());
  // Sorted so that a different object order after writing does not matter.
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

TEST(DocumentWrite, RoundTripsAndKeepsStreamBytes) {
  auto doc = testing::ReadPath(CorpusFile("cairo-firefox-large-images.pdf"));
  ASSERT_TRUE(doc);
  const std::string bytes = WriteToMemory(*doc);
  auto again = testing::ReadMemory(std::make_shared<const std::string>(bytes), "copy");
  ASSERT_TRUE(again) << again.error().text();
  EXPECT_EQ(again->PageCount(), 1);

  // The images' encoded bytes are copied, not decoded and re-encoded.
  EXPECT_EQ(ImageStreamSizes(*again), ImageStreamSizes(*doc));
  EXPECT_GE(ImageStreamSizes(*doc).size(), 4u);
  // Nothing larger than a handful of bytes was added: the images were not inflated.
  EXPECT_LT(bytes.size(),
            std::filesystem::file_size(CorpusFile("cairo-firefox-large-images.pdf")) * 11 / 10);
}

// The two strings of the last /ID in a file, as lower-case hex ("no /ID" without one).
std::vector<std::string> IdOf(std::string_view bytes) {
  const std::size_t at = bytes.rfind("/ID");
  if (at == std::string::npos) return {"no /ID"};
  std::vector<std::string> halves;
  // The span from the last /ID to the next ], holding the two hex strings.
  std::string_view rest = bytes.substr(at, bytes.find(']', at) - at);
  for (std::size_t open = rest.find('<'); open != std::string::npos; open = rest.find('<', open)) {
    const std::size_t close = rest.find('>', open);
    std::string half(rest.substr(open + 1, close - open - 1));
    // Lower-cased so that upper- and lower-case hex digits compare equal.
    for (char& c : half) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    halves.push_back(std::move(half));
    // The next search starts at this string's closing >.
    open = close;
  }
  return halves;
}

// The /ID comes from what is written, not from the clock: the same document
// written a second later, and a document made again alike, give the same
// bytes; any change of content gives another /ID.
TEST(DocumentWrite, SameDocumentSameBytesWithAnIdOfItsContent) {
  const auto made = [](std::string content) {
    auto doc = ReadPdf(TestPdf{.pages = {TestPage{}, TestPage{.content = {content}}}});
    EXPECT_TRUE(doc) << doc.error().text();
    // Changing the document after it is read means the /ID is made for a changed document too.
    EXPECT_TRUE(doc->SetCatalogVersion("1.7"));  // a change made after reading
    return std::move(*doc);
  };
  const Document doc = made("0 0 m 5 5 l S\n");
  const std::string first = WriteToMemory(doc);
  // The clock's second changes between the writes: a time-seeded /ID would change with it.
  const auto second_of = [] {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  };
  // Polls every 50 ms until the wall-clock second changes, which takes at most about a second.
  for (const auto start = second_of(); second_of() == start;)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(WriteToMemory(doc), first);
  // A document built again from the same description writes the same bytes.
  EXPECT_EQ(WriteToMemory(made("0 0 m 5 5 l S\n")), first);
  EXPECT_EQ(IdOf(first).size(), 2u);

  const std::string other = WriteToMemory(made("0 0 m 6 5 l S\n"));
  // One changed coordinate in the content is enough to change the /ID.
  EXPECT_NE(IdOf(other), IdOf(first));
}

// A read file keeps the first half of its /ID; the second comes from the
// content. An encrypted file is still written, its /ID made as before.
TEST(DocumentWrite, ReadFilesKeepTheirFirstIdAndEncryptedFilesStillWrite) {
  auto doc = testing::ReadPath(CorpusFile("latex-pdftex-paper-14p.pdf"));
  ASSERT_TRUE(doc);
  const std::string written = WriteToMemory(*doc);
  // Writing twice gives the same bytes.
  EXPECT_EQ(WriteToMemory(*doc), written);
  const std::vector<std::string> id = IdOf(written);
  std::ifstream file(CorpusFile("latex-pdftex-paper-14p.pdf"), std::ios::binary);
  const std::vector<std::string> original =
      IdOf(std::string(std::istreambuf_iterator<char>(file), {}));
  ASSERT_EQ(id.size(), 2u);
  ASSERT_EQ(original.size(), 2u);
  // The first /ID string is kept from the source file, and the second is new.
  EXPECT_EQ(id[0], original[0]);
  EXPECT_NE(id[1], original[1]);

  for (const char* name :
       {"encrypted-aes128-empty-user-pw.pdf", "encrypted-aes256-empty-user-pw.pdf"}) {
    auto encrypted = testing::ReadPath(CorpusFile(name));
    ASSERT_TRUE(encrypted) << name;
    const std::string bytes = WriteToMemory(*encrypted);
    auto read = testing::ReadMemory(std::make_shared<const std::string>(bytes), name);
    ASSERT_TRUE(read) << name << ": " << read.error().text();
    // The encrypted file is written, read back and keeps its page count.
    EXPECT_EQ(read->PageCount(), encrypted->PageCount()) << name;
  }
}

class FailingSink final : public ByteSink {
 public:
  // `allowed` is a budget of bytes across all writes.
  explicit FailingSink(std::size_t allowed) : allowed_(allowed) {}
  base::Result<void> Write(std::string_view bytes) override {
    // The write that would go over the budget fails with the sink's own error, and nothing of it
    // is counted.
    if (bytes.size() > allowed_) return base::Fail(error);
    allowed_ -= bytes.size();
    return {};
  }
  base::Error error{"disk on fire"};

 private:
  std::size_t allowed_;
};

TEST(DocumentWrite, ReturnsTheSinksErrorUnchanged) {
  auto doc = testing::ReadPath(CorpusFile("latex-pdftex-paper-14p.pdf"));
  ASSERT_TRUE(doc);
  // A budget of 0 fails the first write, while 100000 fails partway through.
  for (std::size_t allowed : {std::size_t{0}, std::size_t{100000}}) {
    FailingSink sink(allowed);
    auto written = doc->Write(sink);
    ASSERT_FALSE(written);
    // SameAs: the returned error is the sink's own, not wrapped in another.
    EXPECT_TRUE(written.error().SameAs(sink.error)) << written.error().text();
  }
}

TEST(DocumentObjects, NewStreamsAreFlateCompressed) {
  auto doc = ReadPdf(TestPdf{.pages = {TestPage{}}});
  ASSERT_TRUE(doc);
  const std::string content(1000, 'a');
  // /Length 3 is ignored, since it is an encoding key, while /Type is set.
  auto ref = doc->AddStream(Dict{{"Length", 3}, {"Type", Name{"Test"}}}, content);
  ASSERT_TRUE(ref) << ref.error().text();
  QPDFObjectHandle stream = internal::Access::Qpdf(*doc).getObject(ref->number, ref->generation);
  ASSERT_TRUE(stream.isStream());
  EXPECT_TRUE(stream.getDict().getKey("/Filter").isNameAndEquals("/FlateDecode"));
  // 1000 repeated bytes deflate to under 100.
  EXPECT_LT(stream.getRawStreamData()->getSize(), 100u);
  EXPECT_TRUE(stream.getDict().getKey("/Type").isNameAndEquals("/Test"));
  auto decoded = stream.getStreamData(qpdf_dl_generalized);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded->getBuffer()), decoded->getSize()),
            content);
}

TEST(DocumentObjects, CopiedStreamsKeepTheirEncodedBytes) {
  auto doc = testing::ReadMemory(
      std::make_shared<const std::string>(testing::SharedContentPdf("0 0 m 9 9 l S", {""})),
      "hex.pdf");
  ASSERT_TRUE(doc) << doc.error().text();
  auto copy = doc->CopyStream(ObjRef{3, 0}, Dict{{"Type", Name{"Test"}}, {"Filter", Name{"No"}}});
  ASSERT_TRUE(copy) << copy.error().text();
  EXPECT_NE(copy->number, 3);
  QPDF& qpdf = internal::Access::Qpdf(*doc);
  QPDFObjectHandle stream = qpdf.getObject(copy->number, copy->generation);
  // /Filter /No is ignored, so the copy keeps /ASCIIHexDecode together with its hex bytes.
  EXPECT_EQ(stream.getDict().unparse(), "<< /Filter /ASCIIHexDecode /Type /Test >>");
  const auto raw = stream.getRawStreamData();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()),
            testing::HexEncoded("0 0 m 9 9 l S"));
  // The source stream is unchanged.
  EXPECT_EQ(qpdf.getObject(3, 0).getDict().unparse(), "<< /Filter /ASCIIHexDecode /Length 27 >>");

  const auto page = doc->CopyStream(ObjRef{5, 0}, {});
  // Object 5 is not a stream, so the copy fails with an error naming it.
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error().text(), "vexlor: object 5 is not a stream");
}

TEST(DocumentObjects, TakenStreamsAreTheStreamItselfOnce) {
  auto doc = testing::ReadMemory(
      std::make_shared<const std::string>(testing::SharedContentPdf("0 0 m 9 9 l S", {""})),
      "hex.pdf");
  ASSERT_TRUE(doc) << doc.error().text();
  QPDF& qpdf = internal::Access::Qpdf(*doc);
  // An entry is added first so that the take can be seen dropping it.
  ASSERT_TRUE(doc->SetEntry(ObjRef{3, 0}, "Extra", 1));
  const auto raw_bytes = [&qpdf](ObjRef ref) {
    const auto raw = qpdf.getObject(ref.number, ref.generation).getRawStreamData();
    return std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
  };

  auto taken = doc->TakeStream(ObjRef{3, 0}, Dict{{"Type", Name{"Test"}}, {"Filter", Name{"No"}}});
  ASSERT_TRUE(taken) << taken.error().text();
  EXPECT_EQ(*taken, (ObjRef{3, 0}));
  // /Extra is gone, the encoding entries stay and /Type is added, all in object 3 itself.
  EXPECT_EQ(qpdf.getObject(3, 0).getDict().unparse(),
            "<< /Filter /ASCIIHexDecode /Length 27 /Type /Test >>");
  EXPECT_EQ(raw_bytes(*taken), testing::HexEncoded("0 0 m 9 9 l S"));

  // Taken again, it is copied: the first form stays as it was made.
  auto again = doc->TakeStream(ObjRef{3, 0}, Dict{{"Type", Name{"Other"}}});
  ASSERT_TRUE(again) << again.error().text();
  // The second take makes a copy with a new number.
  EXPECT_NE(again->number, 3);
  EXPECT_EQ(qpdf.getObject(again->number, 0).getDict().unparse(),
            "<< /Filter /ASCIIHexDecode /Type /Other >>");
  EXPECT_EQ(raw_bytes(*again), testing::HexEncoded("0 0 m 9 9 l S"));
  // The taken stream keeps the /Type the first take gave it.
  EXPECT_EQ(qpdf.getObject(3, 0).getDict().getKey("/Type").getName(), "/Test");

  const auto page = doc->TakeStream(ObjRef{5, 0}, {});
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error().text(), "vexlor: object 5 is not a stream");
}

TEST(DocumentObjects, StreamsThatSayWhatTheyAreAreCopiedNotTaken) {
  for (const char* key : {"Type", "Subtype"}) {
    auto doc = testing::ReadMemory(
        std::make_shared<const std::string>(testing::SharedContentPdf("0 0 m 9 9 l S", {""})),
        "hex.pdf");
    ASSERT_TRUE(doc) << doc.error().text();
    ASSERT_TRUE(doc->SetEntry(ObjRef{3, 0}, key, Name{"Form"}));
    // With /Type or /Subtype set, the take falls back to a copy.
    auto taken = doc->TakeStream(ObjRef{3, 0}, Dict{{"BBox", RectArray({0, 0, 9, 9})}});
    ASSERT_TRUE(taken) << taken.error().text();
    EXPECT_NE(taken->number, 3) << key;
    QPDF& qpdf = internal::Access::Qpdf(*doc);
    // The original dictionary is left as it was, including the key set on it.
    EXPECT_EQ(qpdf.getObject(3, 0).getDict().unparse(),
              fmt::format("<< /Filter /ASCIIHexDecode /Length 27 /{} /Form >>", key));
  }
}

// Numbers and names inside arrays and dictionaries are shared; one added as
// an object of its own must not turn the shared ones into references.
TEST(DocumentObjects, SharedScalarsStayDirectWhereverTheyAre) {
  auto doc = ReadPdf(TestPdf{.pages = {TestPage{}}});
  ASSERT_TRUE(doc);
  auto box = doc->Add(Dict{{"Type", Name{"Box"}}, {"Box", RectArray({0, 0, 1.5, 2})}});
  auto other = doc->Add(Dict{{"Type", Name{"Box"}}, {"Box", RectArray({0, 0, 1.5, 2})}});
  ASSERT_TRUE(box && other);
  // Each scalar is added alone, as its own object, and then referenced from `other`.
  for (const Object& alone : {Object(1.5), Object(Name{"Box"}), Object(std::int64_t{2})}) {
    auto added = doc->Add(alone);
    ASSERT_TRUE(added) << added.error().text();
    ASSERT_TRUE(doc->SetEntry(*other, "Added", *added));
  }
  QPDF& qpdf = internal::Access::Qpdf(*doc);
  // The values in `box` are still written directly, not as references to the added objects.
  EXPECT_EQ(qpdf.getObject(box->number, 0).unparseResolved(),
            "<< /Box [ 0 0 1.5 2 ] /Type /Box >>");
  // `other`'s box array was made from the same values and still holds no references.
  EXPECT_EQ(qpdf.getObject(other->number, 0).getKey("/Box").unparse(), "[ 0 0 1.5 2 ]");
}

TEST(DocumentObjects, TypedValuesBecomeIndirectObjects) {
  auto doc = ReadPdf(TestPdf{.pages = {TestPage{}}});
  ASSERT_TRUE(doc);
  auto stream = doc->AddStream({}, "q Q");
  ASSERT_TRUE(stream);
  auto object = doc->Add(Dict{{"Type", Name{"XObject"}},
                              {"BBox", RectArray({0, 0, 595.2756, 841.89})},
                              {"Count", 3},
                              {"Visible", true},
                              {"Title", PdfString{"a (b)"}},
                              {"Form", *stream}});
  ASSERT_TRUE(object) << object.error().text();
  EXPECT_NE(object->number, stream->number);
  QPDFObjectHandle dict = internal::Access::Qpdf(*doc).getObject(object->number, 0);
  // unparseResolved sorts the keys and escapes the string's parentheses, and the stream appears as
  // a reference.
  EXPECT_EQ(dict.unparseResolved(),
            fmt::format("<< /BBox [ 0 0 595.2756 841.89 ] /Count 3 /Form {} 0 R /Title (a \\(b\\)) "
                        "/Type /XObject /Visible true >>",
                        stream->number));

  // A number PDF has no form for is refused, not written.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    auto refused = doc->Add(Dict{{"BBox", RectArray({0, 0, bad, 842})}});
    ASSERT_FALSE(refused);
    // NaN and infinity inside a container are refused with ErrNumberNotFinite.
    EXPECT_TRUE(base::Is(refused.error(), ErrNumberNotFinite())) << refused.error().text();
    EXPECT_EQ(refused.error().text(), "vexlor: a number that is not finite has no PDF form");
  }

  // A reference to an object the document does not hold is refused.
  auto dangling = doc->Add(Dict{{"Form", ObjRef{9999, 0}}});
  ASSERT_FALSE(dangling);
  EXPECT_EQ(dangling.error().text(), "vexlor: invalid objNr=9999");
}

TEST(DocumentObjects, ReplaceWithStreamKeepsTheObjectNumber) {
  TestPdf pdf{.pages = {TestPage{.content = {"1 0 0 RG\n", "2 w\n"},
                                 .contents = ContentsForm::RefToArray}}};
  auto doc = ReadPdf(pdf);
  ASSERT_TRUE(doc);
  auto page = doc->PageAt(1);
  // The reference's target is the array object, which becomes a stream while keeping its number.
  const ObjRef target = *page->Entry("Contents")->ref;
  ASSERT_TRUE(doc->ReplaceWithStream(target, "0 0 1 RG\n"));

  // Written and read back, the reference now holds one stream with the new text.
  const std::string bytes = WriteToMemory(*doc);
  auto again = testing::ReadMemory(std::make_shared<const std::string>(bytes), "copy");
  ASSERT_TRUE(again);
  EXPECT_EQ(*again->PageAt(1)->DecodedContent(), "0 0 1 RG\n");
  QPDFObjectHandle first = internal::Access::Qpdf(*again).getAllPages()[0];
  // After the write, /Contents leads to one stream and no longer to an array.
  EXPECT_TRUE(first.getKey("/Contents").isStream());
}

TEST(DocumentObjects, ReplacingAMissingObjectFails) {
  auto doc = ReadPdf(TestPdf{.pages = {TestPage{}}});
  ASSERT_TRUE(doc);
  // No object 99 exists, so nothing is replaced.
  auto replaced = doc->ReplaceWithStream(ObjRef{99, 0}, "q Q");
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error().text(), "vexlor: invalid objNr=99");
}

}  // namespace
}  // namespace imposer::vexlor

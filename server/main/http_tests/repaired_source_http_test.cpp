// Sources whose structure had to be repaired on reading: each imposes, its
// three files are written anew from the repaired document (a copy of its
// bytes would carry the damage) and pass `qpdf --check` without a warning,
// and the log says once a request what was repaired. A sound source's pages
// file stays its copy, and nothing is logged of it.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "server/imposer/utils/pdf_files/size_units.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/http/impose_fixture.hpp"
#include "testing/pdf/sheets.hpp"

namespace imposer::imposer_test {
namespace {

using testing::ReadFileBytes;

const api::Size kA4{210, 297};

std::string HostileFile(const std::string& name) {
  return std::string(IMPOSER_CORPUS_DIR) + "/../hostile/" + name;
}

// The objects of eight A4 pages: 1 the catalog, 2 the page tree, 3 the
// content all pages draw, 4 to 11 the pages, each a kid of `parent`.
std::vector<std::string> A4PageObjects(int parent = 2) {
  const vexlor::Dim a4 = utils::ToPoints(kA4);
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                      "<< /Length 17 >>\nstream\n0 0 m 99 99 l S\n\nendstream"};
  std::string kids;
  for (int page = 0; page < 8; ++page) {
    objects.push_back(
        fmt::format("<< /Type /Page /Parent {} 0 R /MediaBox [0 0 {} {}] /Contents 3 0 R >>",
                    parent, a4.width, a4.height));
    kids += fmt::format("{} 0 R ", objects.size());
  }
  objects[1] = fmt::format("<< /Type /Pages /Kids [{}] /Count 8 >>", kids);
  return objects;
}

std::string Sound() { return testing::SerialiseObjects(A4PageObjects()); }

// The same file with every object a few bytes later than its table says.
std::string WrongXrefOffsets() {
  std::string pdf = Sound();
  pdf.insert(pdf.find('\n') + 1, "% moved\n");
  return pdf;
}

// The same file without its cross-reference table.
std::string NoXrefTable() {
  std::string pdf = Sound();
  pdf.erase(pdf.rfind("xref\n0 "), pdf.rfind("trailer") - pdf.rfind("xref\n0 "));
  return pdf;
}

// The catalog names a node below the root of the page tree.
std::string CatalogNamesInnerNode() {
  std::vector<std::string> objects = A4PageObjects(12);
  const std::string kids = objects[1].substr(objects[1].find('['));
  objects[0] = "<< /Type /Catalog /Pages 12 0 R >>";
  objects[1] = "<< /Type /Pages /Kids [12 0 R] /Count 8 >>";
  objects.push_back("<< /Type /Pages /Parent 2 0 R /Kids " + kids);
  return testing::SerialiseObjects(objects);
}

// The root of the page tree names itself its parent.
std::string RootIsItsOwnParent() {
  std::vector<std::string> objects = A4PageObjects();
  objects[1].insert(2, " /Parent 2 0 R");
  return testing::SerialiseObjects(objects);
}

// An object that no page uses and that does not parse: found only once
// every object is read, as a copy of the bytes would carry it.
std::string BrokenUnusedObject() {
  std::vector<std::string> objects = A4PageObjects();
  objects.push_back("<< /Bad } >>");
  return testing::SerialiseObjects(objects);
}

// The trailer's /Info names an array: written on, checkers warn of it.
std::string InfoIsAnArray() {
  std::vector<std::string> objects = A4PageObjects();
  objects.push_back("[1 2 3]");
  return testing::SerialiseObjects(objects, "%PDF-1.4", "/Info 12 0 R");
}

class RepairedSourceHttp : public ImposeHttp {
 protected:
  // How many lines of the server's standard error say that `path` needed repair.
  static int RepairLines(const std::string& path) {
    const std::string line = fmt::format("pdf: {} needed repair on reading: ", path);
    const std::string text = server_->StderrText();
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
      ++count;
    return count;
  }
};

TEST_F(RepairedSourceHttp, RepairedSourcesAreWrittenAnewAndLogged) {
  struct Case {
    const char* name;
    std::function<std::string(const testing::TempDir& dir)> source;
    int pages;
    bool repaired;
    std::string first_repair;  // in the log line, "" for any
  };
  const auto crafted = [](const char* name, std::string (*bytes)()) {
    return [name, bytes](const testing::TempDir& dir) { return dir.Write(name, bytes()); };
  };
  const Case cases[] = {
      {"sound", crafted("sound.pdf", Sound), 8, false, ""},
      {"catalog names a node whose root has itself as parent",
       [](const testing::TempDir&) { return HostileFile("pagetree_root_mismatch.pdf"); }, 1, true,
       "object 1 0 at offset 25: document page tree root (root -> /Pages) doesn't point to the "
       "root of the page tree; attempting to correct"},
      {"wrong offsets in the cross-reference table", crafted("offsets.pdf", WrongXrefOffsets), 8,
       true, ""},
      {"no cross-reference table", crafted("no xref.pdf", NoXrefTable), 8, true, ""},
      {"catalog names an inner node of the page tree",
       crafted("inner node.pdf", CatalogNamesInnerNode), 8, true, ""},
      {"an object no page uses does not parse", crafted("unused.pdf", BrokenUnusedObject), 8, true,
       "object 12 0 at offset "},
      {"trailer /Info is an array", crafted("info.pdf", InfoIsAnArray), 8, true,
       "trailer /Info is not a dictionary; removed"},
      {"page tree root is its own parent", crafted("own parent.pdf", RootIsItsOwnParent), 8, true,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = c.source(dir_);
    const int lines_before = RepairLines(source);
    const api::ImposeRequest request = Request(source, dir_ / "out", 4, kA4, {450, 640});
    const api::ImposeResult result = Imposed(request);
    ASSERT_FALSE(result.sheets.filepath.empty());
    EXPECT_EQ(result.pages.numberPages, c.pages);
    for (const std::string& output :
         {result.pages.filepath, result.imposed.filepath, result.sheets.filepath})
      EXPECT_EQ(testing::QpdfCheckProblems(output), "") << output;
    EXPECT_EQ(ReadFileBytes(result.pages.filepath) == ReadFileBytes(source), !c.repaired)
        << "the pages file is the source's copy only when it is sound";
    EXPECT_EQ(RepairLines(source) - lines_before, c.repaired ? 1 : 0) << server_->StderrText();
    if (!c.first_repair.empty()) {
      EXPECT_NE(server_->StderrText().find(
                    fmt::format("pdf: {} needed repair on reading: {}", source, c.first_repair)),
                std::string::npos)
          << server_->StderrText();
    }
  }
}

// A pages file that an earlier version copied from a repaired source is made
// again, as the repaired file; a later request finds that one.
TEST_F(RepairedSourceHttp, ACopyOfARepairedSourceFoundIsMadeAgain) {
  const std::string source = dir_.Write("own parent.pdf", RootIsItsOwnParent());
  const api::ImposeRequest request = Request(source, dir_ / "out", 4, kA4, {450, 640});
  const api::ImposeResult result = Imposed(request);
  const std::string repaired = ReadFileBytes(result.pages.filepath);
  dir_.Write(result.pages.filepath.substr(dir_.path().size() + 1), ReadFileBytes(source));
  std::filesystem::remove(result.sheets.filepath);
  EXPECT_EQ(Imposed(request).pages.filepath, result.pages.filepath);
  EXPECT_TRUE(ReadFileBytes(result.pages.filepath) == repaired) << "not made again";
  const long long made = ModifiedNs(result.pages.filepath);
  std::filesystem::remove(result.sheets.filepath);
  Imposed(request);
  EXPECT_EQ(ModifiedNs(result.pages.filepath), made) << "the repaired file was not taken";
}

}  // namespace
}  // namespace imposer::imposer_test

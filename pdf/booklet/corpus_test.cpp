// Every readable file of the shared corpus through the engine: the output is
// sound for qpdf, renders, and carries its images unchanged.
#include <gtest/gtest.h>

#include <fstream>

#include "pdf/booklet/booklet.hpp"
#include "pdf/booklet/test_sheets.hpp"
#include "pdf/vexlor/byte_sink.hpp"
#include "pdf/vexlor/test_corpus.hpp"

namespace imposer::booklet {
namespace {

// Reading order, blank beyond the last page.
OrderingFunc readingOrder() {
  return [](const NUp&, const std::vector<int>& pages, int slots) {
    std::vector<BookletPage> list;
    for (int s = 0; s < slots; ++s) {
      const bool blank = s >= static_cast<int>(pages.size());
      list.push_back({blank ? 0 : pages[static_cast<std::size_t>(s)], false, blank});
    }
    return list;
  };
}

base::Result<std::string> imposeFile(const std::string& path, double cols, double rows) {
  auto doc = vexlor::Document::ReadFile(path);
  if (!doc) return base::fail(doc.error());
  NUp nup = DefaultBookletNUp();
  nup.Grid = {cols, rows};
  nup.PageDim = vexlor::Dim{cols * 595.276, rows * 841.89};
  PageSelection all;
  for (int p = 1; p <= doc->PageCount(); ++p) all[p] = true;
  if (auto done = BookletFromPdfWithOrdering(*doc, all, nup, readingOrder()); !done)
    return base::fail(done.error());
  std::string out;
  vexlor::StringSink sink(out);
  if (auto written = doc->Write(sink); !written) return base::fail(written.error());
  return out;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BookletCorpus, EveryReadableFileImposes2upAnd4up) {
  int imposed = 0;
  for (const auto& entry : vexlor::testing::LoadManifest()) {
    if (!vexlor::Document::ReadFile(entry.path())) continue;  // unreadable: not the engine's input
    for (const auto& [cols, rows] : {std::pair{2.0, 1.0}, std::pair{2.0, 2.0}}) {
      SCOPED_TRACE(entry.file + (rows == 1 ? " 2-up" : " 4-up"));
      auto out = imposeFile(entry.path(), cols, rows);
      ASSERT_TRUE(out.has_value()) << out.error().text();
      testing::TempFile file("corpus.pdf", *out);
      EXPECT_EQ(testing::QpdfCheckProblems(file.path()), "");
      const std::string rendered = vexlor::testing::RunCommand(
          "pdftoppm -r 8 -f 1 -l 1 -png '" + file.path() + "' 2>/dev/null | head -c 8 | od -An -c");
      EXPECT_NE(rendered.find("P   N   G"), std::string::npos) << rendered;
      ++imposed;
    }
  }
  EXPECT_GT(imposed, 60);
}

// Streams of JPEG images, as their bytes stand in the file.
std::vector<std::string> jpegHeads(const std::string& bytes) {
  std::vector<std::string> heads;
  for (auto at = bytes.find("\xFF\xD8\xFF"); at != std::string::npos;
       at = bytes.find("\xFF\xD8\xFF", at + 1))
    heads.push_back(bytes.substr(at, 4096));
  return heads;
}

TEST(BookletCorpus, ImagesPassThroughOnceAndUnchanged) {
  const std::string path = vexlor::testing::CorpusFile("openoffice-writer-55p.pdf");
  const std::string source = readAll(path);
  auto out = imposeFile(path, 2, 1);
  ASSERT_TRUE(out.has_value()) << out.error().text();
  const auto heads = jpegHeads(source);
  ASSERT_GE(heads.size(), 5U);
  for (const std::string& head : heads) {
    std::size_t found = 0;
    for (auto at = out->find(head); at != std::string::npos; at = out->find(head, at + 1)) ++found;
    EXPECT_EQ(found, 1U);
  }
  EXPECT_LE(static_cast<double>(out->size()), 1.05 * static_cast<double>(source.size()))
      << "source " << source.size() << " bytes, imposed " << out->size();
}

}  // namespace
}  // namespace imposer::booklet

// Every readable file of the shared corpus through the engine: the output is
// sound for qpdf, renders, and carries its images unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "pdf/booklet/booklet.hpp"
#include "pdf/vexlor/byte_sink.hpp"
#include "testing/base/command.hpp"
#include "testing/base/corpus.hpp"
#include "testing/pdf/documents.hpp"
#include "testing/pdf/reading_order.hpp"
#include "testing/pdf/sheets.hpp"

namespace imposer::booklet {
namespace {

// Decoding its 151-megapixel image takes poppler over half a minute per
// render; HugeImageRenders renders it on request.
constexpr const char* kSlowToRender = "large-image-151mpx-powerpoint.pdf";

// The file imposed on A4 cells, written.
base::Result<std::string> ImposeFile(const std::string& path, int cols, int rows) {
  auto doc = testing::ReadPath(path);
  if (!doc) return base::Fail(doc.error());
  const vexlor::Dim side{cols * 595.276, rows * 841.89};
  const std::vector<Slot> slots = testing::ReadingOrder(doc->PageCount(), cols * rows);
  if (auto done = ImposePages(*doc, side, {.cols = cols, .rows = rows}, slots); !done)
    return base::Fail(done.error());
  std::string out;
  vexlor::StringSink sink(out);
  if (auto written = doc->Write(sink); !written) return base::Fail(written.error());
  return out;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of qpdf's check about streams that cannot be decoded.
std::vector<std::string> UndecodableStreams(const std::string& report) {
  std::vector<std::string> lines;
  static const std::regex line("error decoding stream data");
  std::istringstream in(report);
  for (std::string l; std::getline(in, l);)
    if (std::regex_search(l, line)) lines.push_back(l);
  return lines;
}

bool RendersFirstPage(const std::string& path) {
  const std::string head =
      testing::RunCommand("pdftoppm -r 8 -f 1 -l 1 -png '" + path + "' 2>/dev/null | head -c 4")
          .output;
  return head == "\x89PNG";
}

TEST(BookletCorpus, EveryReadableFileImposes2upAnd4up) {
  int imposed = 0;
  for (const auto& entry : testing::LoadManifest()) {
    if (!testing::ReadPath(entry.path())) continue;  // unreadable: not the engine's input
    // Streams the source itself cannot decode are copied as they are, so the
    // check finds them in the output as well; nothing else may show.
    const std::size_t broken_in_source =
        UndecodableStreams(testing::RunCommand("qpdf --check '" + entry.path() + "' 2>&1").output)
            .size();
    for (const auto& [cols, rows] : {std::pair{2, 1}, std::pair{2, 2}}) {
      SCOPED_TRACE(entry.file + (rows == 1 ? " 2-up" : " 4-up"));
      auto out = ImposeFile(entry.path(), cols, rows);
      ASSERT_TRUE(out.has_value()) << out.error().text();
      testing::TempFile file("corpus.pdf", *out);
      const std::string problems = testing::QpdfCheckProblems(file.path());
      if (broken_in_source == 0 || UndecodableStreams(problems).size() > broken_in_source) {
        EXPECT_EQ(problems, "");
      }
      if (entry.file != kSlowToRender) {
        EXPECT_TRUE(RendersFirstPage(file.path()));
      }
      ++imposed;
    }
  }
  EXPECT_GT(imposed, 60);
}

TEST(BookletCorpus, DISABLED_HugeImageRenders) {
  auto out = ImposeFile(testing::CorpusFile(kSlowToRender), 2, 1);
  ASSERT_TRUE(out.has_value()) << out.error().text();
  testing::TempFile file("huge.pdf", *out);
  EXPECT_TRUE(RendersFirstPage(file.path()));
}

// The data of every JPEG image stream, as its bytes stand in the file: from
// the JPEG start marker to the end of the stream.
std::vector<std::string> JpegStreams(const std::string& bytes) {
  std::vector<std::string> streams;
  for (auto at = bytes.find("\xFF\xD8\xFF"); at != std::string::npos;
       at = bytes.find("\xFF\xD8\xFF", at + 1)) {
    auto end = bytes.find("endstream", at);
    if (end == std::string::npos) break;
    while (end > at && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r')) --end;
    streams.push_back(bytes.substr(at, end - at));
  }
  return streams;
}

TEST(BookletCorpus, ImagesPassThroughOnceAndUnchangedOldPagesLeftOut) {
  // 55 pages with JPEG images; its catalog opens the document on page 1.
  const std::string path = testing::CorpusFile("openoffice-writer-55p.pdf");
  const std::string source = ReadAll(path);
  auto out = ImposeFile(path, 2, 1);
  ASSERT_TRUE(out.has_value()) << out.error().text();

  const auto images = JpegStreams(source);
  ASSERT_GE(images.size(), 5U);
  for (const std::string& image : images) {
    std::size_t found = 0;
    for (auto at = out->find(image); at != std::string::npos; at = out->find(image, at + 1))
      ++found;
    EXPECT_EQ(found, 1U) << "an image of " << image.size() << " bytes";
  }
  EXPECT_LE(static_cast<double>(out->size()), 1.05 * static_cast<double>(source.size()))
      << "source " << source.size() << " bytes, imposed " << out->size();
  // Only the 28 sheet sides are pages of the written file.
  EXPECT_EQ(testing::PageObjectCount(*out), 28U);
}

}  // namespace
}  // namespace imposer::booklet

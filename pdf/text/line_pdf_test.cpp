// Lines in several scripts drawn and read back as a reader of the file would.
#include "pdf/text/line_pdf.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace imposer::text {
namespace {

// What pdftotext reads from the one-page PDF `bytes`, without the page break.
std::string ReadBack(const std::string& bytes) {
  char path[] = "/tmp/line_pdf_test_XXXXXX";
  const int fd = ::mkstemp(path);
  EXPECT_GE(fd, 0);
  ::close(fd);
  std::ofstream(path, std::ios::binary) << bytes;
  const std::string command = std::string("pdftotext -enc UTF-8 '") + path + "' - 2>/dev/null";
  std::string text;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) text += buffer;
  std::remove(path);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\f')) text.pop_back();
  return text;
}

// `text` without the embedding marks around right-to-left runs (U+202B,
// U+202C) and the spaces that a reader puts where a word's letters do not join.
std::string WithoutMarksAndSpaces(std::string text) {
  for (const std::string_view drop : {"\u202b", "\u202c", " "})
    for (std::size_t at; (at = text.find(drop)) != std::string::npos;) text.erase(at, drop.size());
  return text;
}

TEST(RenderLine, EveryScriptReadsBackAsWritten) {
  struct Case {
    const char* line;
    bool right_to_left;  // read back in order, between embedding marks
  };
  const Case cases[] = {
      {"r\xc3\xa9sum\xc3\xa9 caf\xc3\xa9.pdf", false},                  // résumé café.pdf
      {"\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1.pdf", false},  // Ελλάδα.pdf
      {"\xe4\xb8\xad\xe6\x96\x87\xe6\x96\x87\xe4\xbb\xb6.pdf", false},  // 中文文件.pdf
      {"\xd8\xaa\xd9\x82\xd8\xb1\xd9\x8a\xd8\xb1", true},               // تقرير
  };
  for (const auto& [line, right_to_left] : cases) {
    SCOPED_TRACE(line);
    auto pdf = RenderLine(line, 6);
    ASSERT_TRUE(pdf) << pdf.error().text();
    const std::string read = ReadBack(pdf->bytes);
    EXPECT_EQ(right_to_left ? WithoutMarksAndSpaces(read) : read, line);
    EXPECT_NE(pdf->bytes.find("/ToUnicode"), std::string::npos);
    EXPECT_EQ(pdf->metrics, MeasureLine(line, 6));
    EXPECT_GT(pdf->metrics.width, 0);
    EXPECT_GT(pdf->metrics.ascent, 0);
    EXPECT_GT(pdf->metrics.descent, 0);
  }
}

TEST(RenderLine, SameLineSameBytesAndWidthGrowsWithTheText) {
  auto a = RenderLine("\xe4\xb8\xad\xe6\x96\x87", 6);
  auto b = RenderLine("\xe4\xb8\xad\xe6\x96\x87", 6);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->bytes.substr(a->bytes.find("obj")), b->bytes.substr(b->bytes.find("obj")));
  EXPECT_LT(MeasureLine("\xe4\xb8\xad", 6).width, MeasureLine("\xe4\xb8\xad\xe6\x96\x87", 6).width);
  EXPECT_NEAR(MeasureLine("\xe4\xb8\xad", 12).width, 2 * MeasureLine("\xe4\xb8\xad", 6).width,
              1e-6);
}

}  // namespace
}  // namespace imposer::text

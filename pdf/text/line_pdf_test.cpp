// Lines in several scripts drawn and read back as a reader of the file would.
#include "pdf/text/line_pdf.hpp"
#include "testing/base/command.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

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
  std::string text = testing::RunCommand(command).output;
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

// The bytes but for the creation date, which the renderer writes to the second.
std::string Objects(const LinePdf& pdf) {
  static const std::regex date(R"(/CreationDate \(D:[0-9Z+'-]*\))");
  return std::regex_replace(pdf.bytes, date, "");
}

// The characters of `text` that draw a glyph, sorted: what a line's glyphs
// drawn without their text read back as, each the character its font maps
// to it, in the order drawn. The zero width joiner draws none where a font
// has no glyph for the sequence it joins.
std::vector<std::string> DrawnCharacters(const std::string& text) {
  std::vector<std::string> characters;
  for (const char byte : text) {
    if ((byte & 0xC0) != 0x80) characters.emplace_back();  // not a continuation byte
    characters.back() += byte;
  }
  std::erase(characters, "\u200d");
  std::sort(characters.begin(), characters.end());
  return characters;
}

// Lines in the scripts DejaVu Sans lacks, each drawn by a fallback font that
// has every character: a character no font has would be drawn, and read
// back, as the replacement character, and before that as its hex digits.
// Glyphs of a cluster of several (a vowel drawn before its consonant) are
// drawn without their text, which the page marking the line gives, and read
// back in the order drawn.
TEST(RenderLine, EveryCharacterIsDrawnByAFontThatHasIt) {
  const char* const lines[] = {
      "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35.pdf",                   // Thai
      "\u0928\u092e\u0938\u094d\u0924\u0947.pdf",                   // Devanagari
      "\U0001f469\u200d\U0001f469\u200d\U0001f467 \U0001f389.pdf",  // a family and a party
      "\u4e2d\u6587 \u0e44\u0e17\u0e22 \u0939\u093f\u0928\u094d\u0926\u0940 \U0001f600",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    auto pdf = RenderLine(line, 6);
    ASSERT_TRUE(pdf) << pdf.error().text();
    EXPECT_EQ(DrawnCharacters(ReadBack(pdf->bytes)), DrawnCharacters(line));
    auto again = RenderLine(line, 6);
    ASSERT_TRUE(again) << again.error().text();
    EXPECT_EQ(Objects(*again), Objects(*pdf));
  }
}

// The operators of the one-page PDF `bytes`, its streams decoded.
std::string Decoded(const std::string& bytes) {
  char path[] = "/tmp/line_pdf_test_XXXXXX";
  const int fd = ::mkstemp(path);
  EXPECT_GE(fd, 0);
  ::close(fd);
  std::ofstream(path, std::ios::binary) << bytes;
  const std::string command =
      std::string("qpdf --qdf --object-streams=disable '") + path + "' - 2>/dev/null";
  std::string text = testing::RunCommand(command).output;
  std::remove(path);
  return text;
}

// Clusters of several glyphs, of a glyph its font maps to other text, or of
// none: the line marks none of them with a span of its own, which would end
// the span of the name that a page marks the whole line with.
TEST(RenderLine, MarksNoClusterWithItsText) {
  const char* const lines[] = {
      "\u0e19\u0e49\u0e33 \u0e01\u0e33",                          // Thai vowels of two glyphs
      "\u0915\u094d\u0937 \u0939\u093f\u0928\u094d\u0926\u0940",  // a conjunct, a vowel before
      "\u0644\u0627\u0645",                                       // the lam-alef ligature
      "\u2764\ufe0f \U0001f469\u200d\U0001f467 \U0001f469",       // a selector, a joiner
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    auto pdf = RenderLine(line, 6);
    ASSERT_TRUE(pdf) << pdf.error().text();
    const std::string operators = Decoded(pdf->bytes);
    EXPECT_NE(operators.find(" Tf"), std::string::npos);
    EXPECT_EQ(operators.find("BDC"), std::string::npos);
  }
}

// A character that no font has (a private use one, an unassigned one, a
// control) is drawn as the replacement character is: the very same page.
TEST(RenderLine, ACharacterNoFontHasIsDrawnAsTheReplacementCharacter) {
  struct Case {
    const char* line;
    const char* drawn;
  };
  const Case cases[] = {
      {"a\ue000b.pdf", "a\ufffdb.pdf"},
      {"\U000f0000\u0378\U000f0000", "\ufffd\ufffd\ufffd"},
      {"\u0e44\u0e17\u0e22\x01\U0001f600", "\u0e44\u0e17\u0e22\ufffd\U0001f600"},
  };
  for (const auto& [line, drawn] : cases) {
    SCOPED_TRACE(line);
    auto pdf = RenderLine(line, 6);
    auto replaced = RenderLine(drawn, 6);
    ASSERT_TRUE(pdf && replaced);
    EXPECT_EQ(Objects(*pdf), Objects(*replaced));
    EXPECT_EQ(ReadBack(pdf->bytes), drawn);
    EXPECT_EQ(MeasureLine(line, 6), MeasureLine(drawn, 6));
  }
}

TEST(RenderLine, SameLineSameBytesAndWidthGrowsWithTheText) {
  auto a = RenderLine("\xe4\xb8\xad\xe6\x96\x87", 6);
  auto b = RenderLine("\xe4\xb8\xad\xe6\x96\x87", 6);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(Objects(*a), Objects(*b));
  EXPECT_LT(MeasureLine("\xe4\xb8\xad", 6).width, MeasureLine("\xe4\xb8\xad\xe6\x96\x87", 6).width);
  EXPECT_NEAR(MeasureLine("\xe4\xb8\xad", 12).width, 2 * MeasureLine("\xe4\xb8\xad", 6).width,
              1e-6);
}

}  // namespace
}  // namespace imposer::text

// UTF-8 into WinAnsi bytes, and their widths in Helvetica.
#include "pdf/vexlor/win_ansi.hpp"

#include <gtest/gtest.h>

namespace imposer::vexlor {
namespace {

TEST(ToWinAnsi, LatinLettersAndPunctuationHaveCodesOtherScriptsNone) {
  struct Case {
    const char* utf8;
    std::optional<std::string> win_ansi;
  };
  const Case cases[] = {
      {"plain.pdf", "plain.pdf"},
      {"r\xc3\xa9sum\xc3\xa9 \xc3\xbc\xc3\x9f", "r\xe9sum\xe9 \xfc\xdf"},  // résumé üß
      {"\xe2\x82\xac \xe2\x80\xa6 \xc5\x93", "\x80 \x85 \x9c"},            // € … œ
      {"tab\there\x7f", "tab?here?"},
      {"\xce\x95", std::nullopt},      // Greek Ε
      {"\xe4\xb8\xad", std::nullopt},  // 中
      {"caf\xe9", std::nullopt},       // Latin-1, not UTF-8
      {"cut \xc3", std::nullopt},      // a sequence cut short
      {"\xe2\x82", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToWinAnsi(c.utf8), c.win_ansi);
  }
}

TEST(WinAnsiWidth, AccentedLettersAreAsWideAsTheirBaseLetters) {
  const StandardFont font = *FindStandardFont("Helvetica");
  EXPECT_DOUBLE_EQ(WinAnsiWidth(font, "cafe", 10), *TextWidth(font, "cafe", 10));
  EXPECT_DOUBLE_EQ(WinAnsiWidth(font, "caf\xe9", 10), WinAnsiWidth(font, "cafe", 10));
  EXPECT_DOUBLE_EQ(WinAnsiWidth(font, "\xc9\xdc", 10), WinAnsiWidth(font, "EU", 10));
  EXPECT_DOUBLE_EQ(WinAnsiWidth(font, "\x85", 6), 6);  // the ellipsis is one em
  EXPECT_DOUBLE_EQ(WinAnsiWidth(font, "\xc6", 1), 1);  // Æ
}

}  // namespace
}  // namespace imposer::vexlor

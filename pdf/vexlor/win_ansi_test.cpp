// UTF-8 into WinAnsi bytes, and their widths in Helvetica.
#include "pdf/vexlor/win_ansi.hpp"

#include <gtest/gtest.h>

namespace imposer::vexlor {
namespace {

// The table covers each kind of result: control characters give '?', Latin-1 letters keep their
// code point as the byte, some characters outside Latin-1 get a code in the 0x80 to 0x9F range,
// and code points WinAnsi lacks give nothing.
TEST(WinAnsiCode, LatinLettersAndPunctuationHaveCodesOtherScriptsNone) {
  struct Case {
    char32_t c;
    std::optional<char> code;
  };
  const Case cases[] = {
      {U'a', 'a'},
      {U'~', '~'},
      {U'\t', '?'},
      {0x7F, '?'},
      {U'\u00e9', '\xe9'},
      {U'\u00ff', '\xff'},
      {U'\u00a0', '\xa0'},
      {U'\u20ac', '\x80'},
      {U'\u2026', '\x85'},
      {U'\u0153', '\x9c'},
      {U'\u0178', '\x9f'},
      {0x81, std::nullopt},
      {0x9D, std::nullopt},
      {U'\u0395', std::nullopt},
      {U'\u4e2d', std::nullopt},
      {U'\u0100', std::nullopt},
  };
  for (const Case& c : cases) {
    // Tags each failure with the code point as a number, so a failing row can be identified.
    SCOPED_TRACE(static_cast<int>(c.c));
    EXPECT_EQ(WinAnsiCode(c.c), c.code);
  }
}

TEST(WinAnsiWidth, AccentedLettersAreAsWideAsTheirBaseLetters) {
  // The dereference presumes Helvetica is among the standard fonts.
  const StandardFont font = *FindStandardFont("Helvetica");
  // Plain ASCII measures the same through WinAnsiWidth as through TextWidth.
  EXPECT_DOUBLE_EQ(WinAnsiWidth(font, "cafe", 10), *TextWidth(font, "cafe", 10));
  EXPECT_DOUBLE_EQ(WinAnsiWidth(font, "caf\xe9", 10), WinAnsiWidth(font, "cafe", 10));
  EXPECT_DOUBLE_EQ(WinAnsiWidth(font, "\xc9\xdc", 10), WinAnsiWidth(font, "EU", 10));
  EXPECT_DOUBLE_EQ(WinAnsiWidth(font, "\x85", 6), 6);  // the ellipsis is one em
  // At size 1 the width is in ems, so Æ is one full em wide.
  EXPECT_DOUBLE_EQ(WinAnsiWidth(font, "\xc6", 1), 1);  // Æ
}

}  // namespace
}  // namespace imposer::vexlor

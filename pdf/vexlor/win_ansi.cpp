/*
 * Maps Unicode characters to single-byte WinAnsi codes and measures WinAnsi-encoded text with a
 * standard font's two width tables.
 */
#include "pdf/vexlor/win_ansi.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace imposer::vexlor {
namespace {

// The characters of the codes 128 to 159; 0 where WinAnsi defines none.
constexpr std::array<char32_t, 32> kHighCodes = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98
};

}  // namespace

// Control characters and DEL become '?', while ASCII and 0xA0 to 0xFF map to themselves. Anything
// else is looked up by position in kHighCodes, with index i giving code 0x80 + i, and a character
// not found there gives no code.
std::optional<char> WinAnsiCode(char32_t c) {
  if (c < 32 || c == 127) return '?';
  if (c < 127 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  const auto* found = std::find(kHighCodes.begin(), kHighCodes.end(), c);
  if (c == 0 || found == kHighCodes.end()) return std::nullopt;
  return static_cast<char>(0x80 + (found - kHighCodes.begin()));
}

double WinAnsiWidth(const StandardFont& font, std::string_view text, double size) {
  double thousandths = 0;
  for (const char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    // Bytes below 32 and 127 take the width of the first entry (space), 32 to 126 take their ASCII
    // entry, and 128 and up take the high table; unlike TextWidth, no byte fails.
    thousandths += code < 32 || code == 127 ? font.widths[0]
                   : code < 127             ? font.widths[code - 32]
                                            : font.high_widths[code - 128];
  }
  return thousandths * size / 1000;
}

}  // namespace imposer::vexlor

#pragma once
// Metrics of the standard PDF fonts that stamps use, so that a text can be
// measured and centred without embedding the font.
#include <optional>
#include <string_view>

#include "base/error.hpp"

namespace imposer::vexlor {

struct StandardFont {
  std::string_view base_font;     // the /BaseFont name
  double ascender = 0;            // thousandths of the font size, above the baseline
  double descender = 0;           // negative: below the baseline
  const short* widths = nullptr;  // advance widths of the characters 32 to 126
  // Advance widths of the codes 128 to 255 in WinAnsiEncoding (win_ansi.hpp).
  const short* high_widths = nullptr;
};

// "Helvetica"; any other name fails with `vexlor: unsupported font "<name>"`.
base::Result<StandardFont> FindStandardFont(std::string_view name);

// The advance width of `text` at `size` points; `vexlor: text "<text>" has
// characters the standard fonts cannot show` for bytes outside 32 to 126.
base::Result<double> TextWidth(const StandardFont& font, std::string_view text, double size);

}  // namespace imposer::vexlor

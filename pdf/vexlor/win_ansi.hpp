#pragma once
// Text in WinAnsiEncoding, the encoding the standard fonts are given so that
// Western European letters (é, ü, ß...) show as themselves.
#include <optional>
#include <string_view>

#include "pdf/vexlor/standard_font.hpp"

namespace imposer::vexlor {

// The WinAnsi code of the character `c`, control characters shown as '?';
// nothing when WinAnsi has none.
std::optional<char> WinAnsiCode(char32_t c);

// The advance width of the WinAnsi bytes `text` in Helvetica at `size`
// points; codes WinAnsi leaves undefined are measured as a space.
double WinAnsiWidth(const StandardFont& font, std::string_view text, double size);

}  // namespace imposer::vexlor

#pragma once
// Text in WinAnsiEncoding, the encoding the standard fonts are given so that
// Western European letters (é, ü, ß...) show as themselves.
#include <optional>
#include <string>
#include <string_view>

#include "pdf/vexlor/standard_font.hpp"

namespace imposer::vexlor {

// The WinAnsi bytes of the UTF-8 `text`, control characters shown as '?';
// nothing when a character has no WinAnsi code or the text is not UTF-8.
std::optional<std::string> ToWinAnsi(std::string_view text);

// The advance width of the WinAnsi bytes `text` in Helvetica at `size`
// points; codes WinAnsi leaves undefined are measured as a space.
double WinAnsiWidth(const StandardFont& font, std::string_view text, double size);

}  // namespace imposer::vexlor

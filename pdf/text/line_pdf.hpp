#pragma once
// One line of text in any script, shaped and ordered for reading (joined
// Arabic, right-to-left runs), drawn into a one-page PDF whose fonts are
// embedded subsets with a map back to the characters, so that the text can
// be read out of the file again; a glyph that stands for no one character of
// its own (a part of a Thai vowel, a Devanagari conjunct) maps to what its
// font maps it to. The page marks no text of its own (ActualText), so that a
// page showing it marks the whole line with its text and readers take that.
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace imposer::text {

// The sans-serif face lines are set in; characters it lacks fall back to
// the installed fonts that have them (Thai, Devanagari, Chinese, emoji: the
// fonts scripts/install-deps.sh installs).
inline constexpr std::string_view kLineFamily = "DejaVu Sans";

// Drawn, and read back from the line, in place of a character that no
// installed font has.
inline constexpr std::string_view kReplacementCharacter = "\uFFFD";

// The measure of a line set at some size, in points.
struct LineMetrics {
  double width = 0;    // its advance
  double ascent = 0;   // above the baseline
  double descent = 0;  // below it
  friend bool operator==(const LineMetrics&, const LineMetrics&) = default;
};

// `utf8` set at `size` points, measured.
LineMetrics MeasureLine(std::string_view utf8, double size);

struct LinePdf {
  std::string bytes;  // one page, as wide as the line and ascent + descent high
  LineMetrics metrics;
};

// `utf8` set at `size` points on a page just large enough for the line, its
// baseline `descent` above the page's bottom. Fails with the renderer's
// message.
base::Result<LinePdf> RenderLine(std::string_view utf8, double size);

}  // namespace imposer::text

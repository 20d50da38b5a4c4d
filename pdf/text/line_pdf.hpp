#pragma once
// One line of text in any script, shaped and ordered for reading (joined
// Arabic, right-to-left runs), drawn into a one-page PDF whose fonts are
// embedded subsets with a map back to the characters, so that the text can
// be read out of the file again.
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace imposer::text {

// The sans-serif face lines are set in; scripts it lacks fall back to the
// installed fonts that have them.
inline constexpr std::string_view kLineFamily = "DejaVu Sans";

// The advance width of `utf8` set at `size` points, in points.
double LineWidth(std::string_view utf8, double size);

struct LinePdf {
  std::string bytes;   // one page, `width` wide and `ascent + descent` high
  double width = 0;    // points: the line's advance
  double ascent = 0;   // points above the baseline
  double descent = 0;  // points below it
};

// `utf8` set at `size` points on a page just large enough for the line, its
// baseline `descent` above the page's bottom. Fails with the renderer's
// message.
base::Result<LinePdf> RenderLine(std::string_view utf8, double size);

}  // namespace imposer::text

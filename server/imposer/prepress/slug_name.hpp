#pragma once
// The source's name as a slug prints it: in Helvetica through WinAnsi when
// Helvetica has every character (so Latin names stay plain text of the
// page), else drawn by the text renderer with an embedded font.
#include <optional>
#include <string>
#include <string_view>

namespace imposer::prepress {

struct SlugName {
  std::string utf8;                     // as printed
  std::optional<std::string> win_ansi;  // its bytes in Helvetica, when it has them all
  double width = 0;                     // points at kSlugFontSize
  double descent = 0;                   // points below the baseline, drawn by the renderer
  friend bool operator==(const SlugName&, const SlugName&) = default;
};

// `name` as printed; bytes that are not UTF-8 show as '?', and the
// bidirectional embeddings, overrides and isolates are left out, so that the
// name is drawn in the order it is read back in.
SlugName MeasureSlugName(std::string_view name);

// `name` as printed in at most `room` points: whole when it fits, else
// shortened in the middle to "…" between as many characters of its start and
// end as fit, the start keeping the odd one; the ellipsis alone at the least.
SlugName FitSlugName(std::string_view name, double room);

}  // namespace imposer::prepress

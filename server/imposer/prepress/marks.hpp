#pragma once
// Printer's marks around an imposed side placed on a sheet: where they go, in
// sheet coordinates (points, y up). Drawing them is mark_drawing's.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/vexlor/geometry.hpp"
#include "server/imposer/prepress/creep.hpp"
#include "server/imposer/prepress/side_layout.hpp"

namespace imposer::prepress {

struct MarkOptions {
  bool crop = false;
  bool fold = false;
  bool registration = false;
  bool slug = false;
};

struct Segment {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// A line of text from its baseline's left end, in Helvetica at kSlugFontSize.
struct SlugLine {
  double x = 0, y = 0;
  std::string text;  // printable ASCII
  friend bool operator==(const SlugLine&, const SlugLine&) = default;
};

// A registration target: a circle of kTargetSize and a cross through it.
struct Target {
  double x = 0, y = 0;  // the centre
  friend bool operator==(const Target&, const Target&) = default;
};

struct SheetMarks {
  std::vector<Segment> crop;
  std::vector<Segment> fold;
  std::vector<Target> registration;
  std::optional<SlugLine> slug;
  friend bool operator==(const SheetMarks&, const SheetMarks&) = default;
};

// Mark geometry, in points. Marks begin kMarkMinOffset (or the bleed, when
// larger) beyond the trim, so that they never reach into a page's bleed.
inline constexpr double kMarkLineWidth = 0.25;
inline constexpr double kMarkLength = vexlor::MmToPoints(5);
inline constexpr double kMarkMinOffset = vexlor::MmToPoints(3);
inline constexpr double kTargetSize = vexlor::MmToPoints(5);  // circle and cross
inline constexpr double kMarkBandGap = vexlor::MmToPoints(1);
inline constexpr double kSlugFontSize = 6;

// The marks `options` asks for around `layout` with its lower-left corner at
// `origin` on the sheet:
// - crop: on the extension of every trim edge that lies on a cut or on the
//   grid's outer edge, one mark beyond each end of the grid;
// - fold: the same on the extension of every fold line;
// - registration: a target beyond the crop marks at the middle of each side
//   of the grid (top, right, bottom, left);
// - slug: `slug_text` below the targets' band, from the grid's left trim,
//   with any byte outside printable ASCII shown as '?'.
SheetMarks PlaceMarks(const SideLayout& layout, Offset origin, const MarkOptions& options,
                      std::string_view slug_text);

// The box around everything the marks draw, line widths and text included;
// an empty rectangle at the origin when there are none.
vexlor::Rect MarksBounds(const SheetMarks& marks);

}  // namespace imposer::prepress

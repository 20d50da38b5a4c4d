#pragma once
// Printer's marks around an imposed side placed on a sheet: where they go, in
// sheet coordinates (points, y up). Drawing them is mark_drawing's.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "server/imposer/prepress/colour_bar.hpp"
#include "server/imposer/prepress/creep.hpp"
#include "server/imposer/prepress/side_layout.hpp"
#include "server/imposer/prepress/slug_name.hpp"

namespace imposer::prepress {

struct MarkOptions {
  bool crop = false;
  bool fold = false;
  bool registration = false;
  bool slug = false;
  bool colour_bar = false;
  bool collating = false;
};

struct Segment {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// What follows the name in a slug (SlugDetails), measured once where it is
// made, so that placing and drawing the slug cannot fail for its measure.
struct SlugDetailsText {
  std::string text;  // printable ASCII
  double width = 0;  // points in Helvetica at kSlugFontSize
  friend bool operator==(const SlugDetailsText&, const SlugDetailsText&) = default;
};

// `text` measured; vexlor::TextWidth's error for a character outside
// printable ASCII, whose width Helvetica's metrics here do not hold.
base::Result<SlugDetailsText> MeasureSlugDetails(std::string text);

// A line of text at kSlugFontSize from its baseline's start: the source's
// name, then the details in Helvetica.
struct SlugLine {
  double x = 0, y = 0;
  bool turned = false;  // reads upwards along a side margin, else rightwards
  SlugName name;
  SlugDetailsText details;
  double Length() const { return name.width + details.width; }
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
  std::vector<Patch> colour_bar;
  std::vector<vexlor::Rect> collating;  // solid black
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

// Where a registration target lies on its side of the grid: beyond the crop
// marks at the side's middle, or within their band, between two of the marks
// there, when the sheet has no room beyond them.
enum class TargetSpot { kBeyondCropMarks, kBesideCropMarks };
// Where the slug lies: below the targets' band, below the crop marks' band,
// or turned along the left side beyond the crop marks' band.
enum class SlugSpot { kBelowTargets, kBelowCropMarks, kAlongLeftSide };

struct MarkPlacement {
  std::array<TargetSpot, 4> targets{};  // top, right, bottom, left
  SlugSpot slug = SlugSpot::kBelowTargets;
  vexlor::Rect colour_bar_band;  // the sheet's band the colour bar lies in
  friend bool operator==(const MarkPlacement&, const MarkPlacement&) = default;
};

// The marks `options` asks for around `layout` with its lower-left corner at
// `origin` on the sheet, where `placement` puts them:
// - crop: on the extension of every trim edge that lies on a cut or on the
//   grid's outer edge, one mark beyond each end of the grid;
// - fold: the same on the extension of every fold line;
// - registration: a target on each side of the grid (top, right, bottom,
//   left), beyond the crop marks at its middle, or beside them in their band
//   in the gap between marks nearest its middle;
// - slug: `name` then `details`, from the grid's left trim below the targets'
//   or the crop marks' band, or from its bottom trim up beyond the left band;
// - colour bar: its sets across the side's width, in the colour bar's band.
SheetMarks PlaceMarks(const SideLayout& layout, Offset origin, const MarkOptions& options,
                      const MarkPlacement& placement, const SlugName& name,
                      const SlugDetailsText& details);

// Every mark of `marks` moved by `by`.
void MoveMarks(SheetMarks& marks, Offset by);

// The box around everything the marks draw, line widths and text included;
// an empty rectangle at the origin when there are none.
vexlor::Rect MarksBounds(const SheetMarks& marks);

}  // namespace imposer::prepress

#include "server/imposer/gang/sheets/layout_marks.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "pdf/vexlor/geometry.hpp"
#include "pdf/vexlor/standard_font.hpp"
#include "server/imposer/prepress/colour_bar.hpp"
#include "server/imposer/prepress/sheet_area.hpp"

namespace imposer::gang {

namespace {

using vexlor::MmToPoints;

Box InPoints(const Box& mm) {
  return {MmToPoints(mm.x), MmToPoints(mm.y), MmToPoints(mm.width), MmToPoints(mm.height)};
}

// Where the marks of the front lie on the side drawn, in points.
struct SideFrame {
  Side side;
  api::Size sheet;  // points
  const api::DuplexAxis& duplex;

  Box Of(const Box& front) const { return OnSide(front, side, sheet, duplex); }
  prepress::Segment Of(const prepress::Segment& s) const {
    const Box from = Of(Box{s.x0, s.y0}), to = Of(Box{s.x1, s.y1});
    return {from.x, from.y, to.x, to.y};
  }
};

// Two marks at each corner of `trim`, on the extensions of the edges that
// meet there, `offset` beyond it.
void AddCropMarks(const Box& trim, double offset, std::vector<prepress::Segment>& out) {
  const double near = offset, far = offset + prepress::kMarkLength;
  for (const double x : {trim.x, trim.Right()}) {
    out.push_back({x, trim.Top() + near, x, trim.Top() + far});
    out.push_back({x, trim.y - near, x, trim.y - far});
  }
  for (const double y : {trim.y, trim.Top()}) {
    out.push_back({trim.x - near, y, trim.x - far, y});
    out.push_back({trim.Right() + near, y, trim.Right() + far, y});
  }
}

}  // namespace

std::string LayoutSlugDetails(std::size_t index, std::size_t layouts, std::int64_t run_length,
                              Side side) {
  return fmt::format(" | layout {} of {} | {} sheet{} | {}", index + 1, layouts, run_length,
                     run_length == 1 ? "" : "s", side == Side::kFront ? "front" : "back");
}

prepress::SheetMarks LayoutMarks(const Plan& plan, const Layout& layout,
                                 const SheetsOptions& options, Side side,
                                 const prepress::SlugName& name,
                                 const prepress::SlugDetailsText& details) {
  const SideFrame frame{
      side, {MmToPoints(options.sheet.width), MmToPoints(options.sheet.height)}, options.duplex};
  const Box usable = InPoints(plan.space.usable);
  const double slug_band = options.marks.slug ? MmToPoints(kSlugBand) : 0;
  prepress::SheetMarks marks;
  if (options.marks.crop) {
    const double offset = std::max(prepress::kMarkMinOffset, MmToPoints(options.bleed));
    std::vector<prepress::Segment> front;
    for (const Placement& placement : layout.placements)
      AddCropMarks(InPoints(placement.trim), offset, front);
    for (const prepress::Segment& s : front) marks.crop.push_back(frame.Of(s));
  }
  if (options.marks.registration) {
    // Centred in their band, so that neither the stroke nor the circle
    // reaches the sheet's edge or the gripper band beyond it.
    const double out = (prepress::kTargetSize + prepress::kMarkBandGap) / 2;
    const double mid_x = usable.x + usable.width / 2, mid_y = usable.y + usable.height / 2;
    for (const Box& centre : {Box{mid_x, usable.Top() + out}, Box{usable.Right() + out, mid_y},
                              Box{mid_x, usable.y - slug_band - out}, Box{usable.x - out, mid_y}}) {
      const Box at = frame.Of(centre);
      marks.registration.push_back({at.x, at.y});
    }
  }
  if (options.marks.colour_bar) {
    // Across the usable width, in its band above the registration band.
    const double above = options.marks.registration
                             ? usable.Top() + prepress::kTargetSize + prepress::kMarkBandGap
                             : usable.Top();
    const vexlor::Rect band{0, above, frame.sheet.width, above + prepress::ColourBarBand()};
    for (prepress::Patch patch : prepress::PlaceColourBar(usable.x, usable.Right(), band)) {
      const vexlor::Rect& r = patch.box;
      const Box at = frame.Of(Box{r.llx, r.lly, r.Width(), r.Height()});
      patch.box = {at.x, at.y, at.Right(), at.Top()};
      marks.colour_bar.push_back(patch);
    }
  }
  if (options.marks.slug) {
    // The line's ascent and descent centred in the band, which lies behind
    // the front's on the back.
    const vexlor::StandardFont font = *vexlor::FindStandardFont("Helvetica");
    const double ascent = font.ascender * prepress::kSlugFontSize / 1000;
    const double descent = -font.descender * prepress::kSlugFontSize / 1000;
    const Box band = frame.Of(Box{usable.x, usable.y - slug_band, usable.width, slug_band});
    marks.slug = prepress::SlugLine{.x = band.x,
                                    .y = band.y + (band.height - ascent - descent) / 2 + descent,
                                    .name = name,
                                    .details = details};
  }
  return marks;
}

}  // namespace imposer::gang

/*
 * AreaOf starts from the whole sheet and shrinks its layout rectangle in a fixed order: the
 * gripper from the lower edge (and the upper one when backs tumble), the colour bar's band from
 * the top, then the back offset from every edge. Each step that takes room adds a phrase, and
 * those phrases are joined into `taken`. PressOptionsOf turns a request's millimetre settings into
 * the points AreaOf works in.
 */
#include "server/imposer/prepress/sheet_area.hpp"

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "server/imposer/prepress/marks.hpp"

namespace imposer::prepress {

// The bar's height is its patch rows plus one kMarkBandGap above and one below.
double ColourBarBand() { return kColourBarRows * kPatchSize + 2 * kMarkBandGap; }

SheetArea AreaOf(vexlor::Dim sheet, const PressOptions& press) {
  SheetArea area{.sheet = sheet, .layout = {0, 0, sheet.width, sheet.height}};
  std::vector<std::string> takers;
  const auto mm = [](double points) { return vexlor::PointsToMm(points); };
  if (press.gripper > 0) {
    area.layout.lly += press.gripper;
    if (press.gripper_on_top) area.layout.ury -= press.gripper;
    takers.push_back(fmt::format("the gripper ({:.1f}mm{})", mm(press.gripper),
                                 press.gripper_on_top ? " at the top and bottom" : ""));
  }
  if (press.colour_bar) {
    const double top = area.layout.ury;
    // The band is cut from the top after any upper gripper band, so it lies between that band and
    // the layout area.
    area.layout.ury -= ColourBarBand();
    area.colour_bar = {0, area.layout.ury, sheet.width, top};
    // A tumbled back's tail is the front's lower edge: the band is kept there
    // too, so that the side stays centred and every back behind its front.
    if (press.gripper_on_top) area.layout.lly += ColourBarBand();
    takers.push_back(fmt::format("the colour bar ({:.1f}mm{})", mm(ColourBarBand()),
                                 press.gripper_on_top ? " at the top and bottom" : ""));
  }
  // Only the offset's size matters here, not its direction, since the room is kept on both sides
  // of each edge.
  const double across = std::abs(press.back_offset.x);
  const double down = std::abs(press.back_offset.y);
  if (across > 0 || down > 0) {
    area.layout = {area.layout.llx + across, area.layout.lly + down, area.layout.urx - across,
                   area.layout.ury - down};
    takers.push_back(
        fmt::format("the back offset ({:.1f}x{:.1f}mm on every side)", mm(across), mm(down)));
  }
  // The phrases join as "a", "a and b" or "a, b and c": the last gets " and ", earlier ones ", ".
  for (std::size_t i = 0; i < takers.size(); ++i)
    area.taken += (i == 0 ? "" : i + 1 == takers.size() ? " and " : ", ") + takers[i];
  return area;
}

PressOptions PressOptionsOf(const api::Prepress& prepress, bool tumbled) {
  // A missing gripper counts as 0 mm, and a missing colour bar as none.
  const api::BackOffset offset = prepress.backOffset.value;
  return {.gripper = vexlor::MmToPoints(prepress.gripper.Or(0)),
          .gripper_on_top = tumbled,
          .colour_bar = prepress.marks.value.colourBar.Or(false),
          .back_offset = {vexlor::MmToPoints(offset.x), vexlor::MmToPoints(offset.y)}};
}

}  // namespace imposer::prepress

#pragma once
// The part of a press sheet where an imposed side and its marks lie: the
// sheet less what the press keeps for itself, the gripper band where it holds
// the sheet, the colour bar's band at the opposite edge, and the room a back
// moved off its front may take.
#include <string>

#include "pdf/vexlor/geometry.hpp"
#include "server/api/records.hpp"
#include "server/imposer/prepress/creep.hpp"

namespace imposer::prepress {

// In points.
struct PressOptions {
  double gripper = 0;  // the band along the sheet's lower edge
  // The backs tumble: the gripper's band is kept along the upper edge too
  // (the back's gripper edge), and the colour bar's along the lower edge.
  bool gripper_on_top = false;
  bool colour_bar = false;  // the strip's band along the edge opposite the gripper
  Offset back_offset;       // how far every back side moves
  friend bool operator==(const PressOptions&, const PressOptions&) = default;
};

struct SheetArea {
  vexlor::Dim sheet;
  // Where the side and its marks lie: centred in it, as on a whole sheet.
  vexlor::Rect layout;
  // The colour bar's band, between the layout area and the upper gripper
  // band or the sheet's edge; empty without the bar.
  vexlor::Rect colour_bar;
  // What the sheet is less, for refusals ("the gripper (10.0mm)"); empty
  // when the layout area is the whole sheet.
  std::string taken;

  bool Whole() const { return taken.empty(); }
};

// Sheetwise, sheet pages 2s + 1 and 2s + 2 (from 1) are a front and its
// back: the even ones are the backs.
inline bool IsBackPage(int page_number) { return page_number % 2 == 0; }

// The colour bar's band: its patches (kColourBarRows of kPatchSize) and a
// kMarkBandGap on each side of them.
double ColourBarBand();

// The area of `sheet` that `press` leaves. The room of a moved back is kept
// on both sides of every edge, for fronts and backs alike, so that fronts lie
// where they would without it and backs stay inside the area.
SheetArea AreaOf(vexlor::Dim sheet, const PressOptions& press);

// The press options of a request's prepress settings; `tumbled` when the
// backs are turned head over foot (duplex short), which keeps the gripper
// band along the upper edge too.
PressOptions PressOptionsOf(const api::Prepress& prepress, bool tumbled);

}  // namespace imposer::prepress

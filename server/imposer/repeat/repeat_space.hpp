#pragma once
// The room the cells of stepAndRepeat and cutAndStack have on the sheet, as
// an imposition's validation measures it: cells with their bleed, every grid
// line a cut, the marks around the block, and under work-and-turn (or
// work-and-tumble) half the sheet across (or down) for each side.
#include <cstdint>
#include <optional>

#include "server/api/modes.hpp"
#include "server/api/records.hpp"
#include "server/imposer/prepress/marks.hpp"
#include "server/imposer/prepress/sheet_area.hpp"

namespace imposer::repeat {

// A shape of cells: cols x rows, the page upright or turned by a quarter in
// each cell.
struct GridChoice {
  api::Grid grid;
  bool turned = false;  // the page lies turned by a quarter in each cell
  friend bool operator==(const GridChoice&, const GridChoice&) = default;
};

// What the marks need to be placed around a block of cells as imposing
// places them: each in its first place, or moved where that is off the sheet.
struct MarksAround {
  api::Size page;  // the final page, without bleed
  double bleed = 0;
  prepress::MarkOptions options;
  api::Work work = api::Work::kSheetwise;
  api::Size sheet;               // the whole sheet, which the paired sides share
  prepress::PressOptions press;  // what the press keeps of it
  // The slug's details name the count and mode of the imposition.
  api::Mode mode = api::Mode::kStepAndRepeat;
  api::Imposition imposition;
};

// What a side's cells have: each cell's size with its bleed, and the room for
// their block, the sheet's layout area (or its half) less what the marks take
// around it when each lies in its first place.
struct RepeatSpace {
  api::Size cell;
  api::Size room;
  // With marks: the sheet (or its half) beyond `room` where a block may still
  // lie once marks move to their other places.
  api::Size beyond_room;
  std::optional<MarksAround> marks;

  // Whether a block of `choice` passes an imposition's validation: it fits
  // `room`, or with marks that move, the marks still fit on the sheet.
  bool Holds(const GridChoice& choice) const;
};

// The space of `imposition` (in `mode`, its sheet worked as `work`): its page
// with the bleed of its prepress all round (neighbours are twice the bleed
// apart), and its sheet less what the marks take around them. Worked and
// turned (or tumbled) a side has half that room across (or down): its back
// lies beside (or below) it on the same sheet.
RepeatSpace SpaceFor(const api::Imposition& imposition, api::Mode mode, api::Work work);

// What the press keeps of the sheet of `imposition` (its prepress settings),
// worked as `work`: tumbled backs, duplex short or work and tumble, keep the
// gripper band along the upper edge too, so that each back lies behind its
// front.
prepress::PressOptions PressOptionsFor(const api::Imposition& imposition, api::Work work);

// The block of `choice`'s cells of size `cell`.
api::Size BlockOf(const GridChoice& choice, const api::Size& cell);

}  // namespace imposer::repeat

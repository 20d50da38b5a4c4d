#pragma once
// The room the cells of stepAndRepeat and cutAndStack have on the sheet, as
// an imposition's validation measures it: cells with their bleed, every grid
// line a cut, and the marks around the block.
#include "server/api/records.hpp"
#include "server/imposer/definitions/repeat_entry.hpp"

namespace imposer::repeat {

// The cells of `page` with the bleed of `prepress` all round (neighbours are
// twice the bleed apart), and `sheet` less what its marks take around them.
// Worked and turned (or tumbled) a side has half that room across (or
// down): its back lies beside (or below) it on the same sheet.
definitions::RepeatSpace SpaceFor(const api::Size& page, const api::Size& sheet,
                                  const api::Opt<api::Prepress>& prepress,
                                  const api::Opt<api::SheetWork>& sheet_work = {});

}  // namespace imposer::repeat

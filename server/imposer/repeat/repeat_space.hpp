#pragma once
// The room the cells of stepAndRepeat and cutAndStack have on the sheet, as
// an imposition's validation measures it: cells with their bleed, every grid
// line a cut, and the marks around the block.
#include "server/api/records.hpp"
#include "server/imposer/definitions/repeat_entry.hpp"

namespace imposer::repeat {

// The cells of `page` with the bleed of `prepress` all round (neighbours are
// twice the bleed apart), and `sheet` less what its marks take around them.
definitions::RepeatSpace SpaceFor(const api::Size& page, const api::Size& sheet,
                                  const api::Opt<api::Prepress>& prepress);

}  // namespace imposer::repeat

#pragma once
// The entry of the modes without a catalogue entry, stepAndRepeat and
// cutAndStack: made from the imposition itself. Its grid is the request's, or
// the shape of nup cells chosen for the sheet; it turns the page when that
// shape does, never turns the page size, binds nothing and has no spreads, no
// page-ordering rules and no finishing instructions, so that every inner grid
// line is a cut.
#include "base/error.hpp"
#include "server/api/records.hpp"
#include "server/imposer/repeat/repeat_space.hpp"

namespace imposer::repeat {

// The entry of an imposition in one of those modes, its grid given or chosen
// in `space`; fails for more than kMaxRepeatCells cells.
base::Result<api::ImpositionInfo> RepeatEntry(const api::Imposition& imposition,
                                              const RepeatSpace& space);

}  // namespace imposer::repeat

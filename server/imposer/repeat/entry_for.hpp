#pragma once
// The entry an imposition is laid out by, and the entry InfoImposition
// answers: the catalogue's, or in stepAndRepeat and cutAndStack one made for
// the page and sheet, its grid chosen in the room the bleed, the marks and
// the sheet work leave.
#include "base/error.hpp"
#include "server/api/modes.hpp"
#include "server/api/records.hpp"

namespace imposer::repeat {

// The catalogue's entry for the imposition's nup and variant, or the one made
// from it in those modes; `mode` and `work` are its impositionMode and
// sheetWork.
base::Result<api::ImpositionInfo> EntryFor(const api::Imposition& imposition, api::Mode mode,
                                           api::Work work);

// A checked request's entry. In those modes it is the entry /impose makes for
// `nup` cells with the same page, sheet, prepress, grid and sheet work, with
// the largest count /impose accepts and its shape: largestNup 0 and no grid
// when fewer than two cells fit.
base::Result<api::ImpositionInfo> InfoFor(const api::InfoImpositionReq& request);

}  // namespace imposer::repeat

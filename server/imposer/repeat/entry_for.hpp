#pragma once
// The entry an imposition is laid out by, and the entry InfoImposition
// answers: the catalogue's, or in stepAndRepeat and cutAndStack one made for
// the page and sheet, its grid chosen in the room the bleed and marks leave.
#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer::repeat {

// The catalogue's entry for the imposition's nup and variant, or the one made
// from it in those modes.
base::Result<api::ImpositionInfo> EntryFor(const api::Imposition& imposition);

// A checked request's entry. In those modes it is the entry /impose makes for
// `nup` cells, with the largest count that fits and its shape: largestNup 0
// and no grid when fewer than two cells fit.
base::Result<api::ImpositionInfo> InfoFor(const api::InfoImpositionReq& request);

}  // namespace imposer::repeat

#pragma once
// From an imposition to the settings of the sheet-rendering engine and the
// size of one imposed sheet side. Pure: reads the request and the catalogue.
#include "base/error.hpp"
#include "pdf/booklet/nup.hpp"
#include "server/api/records.hpp"

namespace imposer {

// The extent in millimetres of the grid of page cells on one imposed side,
// without margins or borders; the catalogue's error when it has no entry for
// the imposition's n-up count and variant.
base::Result<api::Size> ImposedSize(const api::Imposition& imposition);

// The same for a known catalogue entry: the grid of page-size cells, each
// transposed when the entry turns pages on the sheet.
api::Size imposedSize(const api::Imposition& imposition, const api::ImpositionInfo& entry);

// The engine's booklet settings with the sheet side in points, the
// catalogue's grid, perfect binding for mode "perfect" and short-edge binding
// for binding type "short".
base::Result<booklet::NUp> nup(const api::Imposition& imposition);

}  // namespace imposer

#pragma once
// The spine of each cell of a booklet side: the fold that joins the cell to
// the other page of its spread.
#include <vector>

#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer::prepress {

// A side of a cell as the sheet shows it (y up: kTop is the side towards row 0).
enum class CellSide { kLeft, kRight, kTop, kBottom };

// For every cell of the entry's grid (row by row from the top left), the side
// on which its spread partner lies, from the spread grid for the binding
// type: two cells across one spread pair columns 0-1, 2-3, ...; two cells
// down pair rows the same way. The pairing belongs to the position on the
// side, so it holds for the back of a sheet too, mirrored or not. Fails with
// the catalogue's lookup error, or "spread grid %dx%d does not pair the cells
// of grid %dx%d" when a spread is not two neighbouring cells.
base::Result<std::vector<CellSide>> CellSpines(const api::ImpositionInfo& entry,
                                               const api::BindingType& binding);

}  // namespace imposer::prepress

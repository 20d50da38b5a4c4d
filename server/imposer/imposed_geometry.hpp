#pragma once
// The geometry of an imposed sheet side: the page cell and the grid of cells.
// Pure: reads the imposition and its catalogue entry. Sizes in millimetres.
#include "server/api/records.hpp"

namespace imposer {

// One page cell on an imposed side: the page size, transposed when the entry
// turns pages of its orientation on the sheet.
api::Size CellSize(const api::Imposition& imposition, const api::ImpositionInfo& entry);

// The extent of the entry's grid of page cells, without margins or borders.
api::Size ImposedSize(const api::Imposition& imposition, const api::ImpositionInfo& entry);

}  // namespace imposer

/*
 * Works out, for each grid cell, the side its spread partner lies on. It compares the entry's grid
 * with the spread grid the catalogue lookup gives for the binding. Half the columns pairs cells
 * left and right, half the rows pairs them top and bottom, and any other shape fails. The result
 * lists one side per cell, row by row.
 */
#include "server/imposer/prepress/spine.hpp"

#include <fmt/format.h>

#include "server/imposer/definitions/lookup.hpp"

namespace imposer::prepress {

base::Result<std::vector<CellSide>> CellSpines(const api::ImpositionInfo& entry,
                                               const api::BindingType& binding) {
  auto spreads = definitions::GetGridSpreads(entry, binding);
  if (!spreads) return base::Fail(spreads.error());
  const api::Grid& grid = entry.grid;
  // Example: a 4x2 grid with 2x2 spreads is side by side, while a 2x2 grid with 2x2 spreads
  // matches neither and fails.
  const bool side_by_side = grid.cols == 2 * spreads->cols && grid.rows == spreads->rows;
  const bool stacked = grid.cols == spreads->cols && grid.rows == 2 * spreads->rows;
  if (!side_by_side && !stacked)
    return base::Fail(fmt::format("spread grid {}x{} does not pair the cells of grid {}x{}",
                                  spreads->cols, spreads->rows, grid.cols, grid.rows));
  std::vector<CellSide> spines;
  for (std::int64_t r = 0; r < grid.rows; ++r)
    for (std::int64_t c = 0; c < grid.cols; ++c) {
      // An even column is the first cell of its pair, so its partner lies to the right; an odd
      // column's partner lies to the left.
      if (side_by_side) spines.push_back(c % 2 == 0 ? CellSide::kRight : CellSide::kLeft);
      if (stacked) spines.push_back(r % 2 == 0 ? CellSide::kBottom : CellSide::kTop);
    }
  return spines;
}

}  // namespace imposer::prepress

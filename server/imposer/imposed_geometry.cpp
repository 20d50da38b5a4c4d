/*
 * Sizes an imposed side from the page: the cell is the page, transposed when the entry says so,
 * multiplied by the grid's columns and rows.
 */
#include "server/imposer/imposed_geometry.hpp"

namespace imposer {

api::Size CellSize(const api::Imposition& imposition, const api::ImpositionInfo& entry) {
  const api::Size& page = imposition.pageSize;
  return entry.IsPageTransposedOnSheet(page.Orientation(), imposition.binding) ? page.Transpose()
                                                                               : page;
}

api::Size ImposedSize(const api::Imposition& imposition, const api::ImpositionInfo& entry) {
  const api::Size cell = CellSize(imposition, entry);
  // A 2 x 2 grid of 210 x 297 cells gives 420 x 594.
  return {static_cast<double>(entry.grid.cols) * cell.width,
          static_cast<double>(entry.grid.rows) * cell.height};
}

}  // namespace imposer

// Grid cell arithmetic: cells are numbered row by row from the top left, and
// a list spanning several sheet sides continues the numbering side by side.
#include "server/api/records.hpp"

namespace imposer::api {

Grid::Cell Grid::ToCell(std::int64_t index) const {
  const std::int64_t position = index % (cols * rows);
  return {position / cols, position % cols};
}

// Back sides (odd sides) are printed mirrored: "long" mirrors left and right,
// "short" mirrors top and bottom; front sides and "none" stay as they are.
std::int64_t Grid::IndexWithDuplexing(std::int64_t index, const DuplexAxis& duplex) const {
  const std::int64_t cells = cols * rows;
  const std::int64_t side = index / cells;
  if (side % 2 == 0 || duplex == "none") return index;
  auto [row, col] = ToCell(index);
  if (duplex == "long") {
    col = cols - 1 - col;
  } else {
    row = rows - 1 - row;
  }
  return side * cells + ToIndex(row, col);
}

}  // namespace imposer::api

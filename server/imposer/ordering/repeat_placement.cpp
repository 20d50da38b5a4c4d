/*
 * Fills the slot lists of step-and-repeat and cut-and-stack, where no catalogue rule applies and
 * page numbers come straight from slot positions.
 */
#include "server/imposer/ordering/placement.hpp"

namespace imposer::ordering {

namespace {

std::int64_t CellCount(const api::Grid& grid) { return grid.cols * grid.rows; }

}  // namespace

void PlaceRepeats(const api::Grid& grid, bool transposed,
                  std::span<api::ImposedPageOrderingInfoItem> slots) {
  const std::int64_t cells = CellCount(grid);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const std::int64_t side = static_cast<std::int64_t>(k) / cells;
    slots[k].pageNumber = side + 1;
    // Only the backs (odd sides) of a transposed grid are turned.
    slots[k].isFlipped = transposed && side % 2 != 0;
  }
}

void PlaceStacks(const api::Grid& grid, const api::DuplexAxis& duplex, bool transposed,
                 std::span<api::ImposedPageOrderingInfoItem> slots) {
  const std::int64_t cells = CellCount(grid);
  const std::int64_t sheets = static_cast<std::int64_t>(slots.size()) / cells / 2;
  for (std::int64_t record = 0; record < sheets * cells; ++record) {
    // Records run down the sheets before the cells: with 2 sheets, records 0 and 1 go to cell 0 of
    // sheets 0 and 1, and record 2 to cell 1 of sheet 0.
    const std::int64_t sheet = record % sheets;
    const std::int64_t cell = record / sheets;
    const std::int64_t front = 2 * sheet * cells + cell;
    const std::int64_t back = grid.IndexWithDuplexing(front + cells, duplex);
    slots[static_cast<std::size_t>(front)] = {.pageNumber = 2 * record + 1};
    slots[static_cast<std::size_t>(back)] = {.pageNumber = 2 * record + 2, .isFlipped = transposed};
  }
}

}  // namespace imposer::ordering

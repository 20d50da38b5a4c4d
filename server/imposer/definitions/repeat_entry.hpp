#pragma once
// The entry of the modes without a catalogue entry, stepAndRepeat and
// cutAndStack: made from the imposition itself. Its grid is the request's, or
// the shape of nup cells chosen for the sheet; it turns the page when that
// shape does, never turns the page size, binds nothing and has no spreads, no
// page-ordering rules and no finishing instructions, so that every inner grid
// line is a cut.
#include <cstdint>

#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer::definitions {

// The most cells of one side of these modes. Cards and labels on the largest
// press sheets stay far below it; it bounds the slot list and the side's size.
inline constexpr std::int64_t kMaxRepeatCells = 10000;

struct GridChoice {
  api::Grid grid;
  bool turned = false;  // the page lies turned by a quarter in each cell
  friend bool operator==(const GridChoice&, const GridChoice&) = default;
};

// The sheet left beside and below a block of cells: the narrower of the two
// margins, negative when the block overflows the sheet on that side.
double NarrowestMargin(const GridChoice& choice, const api::Size& cell, const api::Size& sheet);

// Whether the block of cells fits the sheet, with the tolerance of sheet sizes.
bool Fits(const GridChoice& choice, const api::Size& cell, const api::Size& sheet);

// The shape of `nup` cells of size `cell` (cols x rows = nup, the cell upright
// or turned) that fits `sheet` with the least waste. Every such shape covers
// the same area, so the waste that tells them apart is the room left on the
// sheet's tighter side, where marks and grippers go: the widest narrowest
// margin wins, the fewest columns and the upright cell first on a tie. When
// none fits, the shape that overflows least, for validation to refuse with
// the sizes. `nup` must be positive.
GridChoice ChooseGrid(std::int64_t nup, const api::Size& cell, const api::Size& sheet);

// The entry of an imposition in one of those modes; fails for more than
// kMaxRepeatCells cells.
base::Result<api::ImpositionInfo> RepeatEntry(const api::Imposition& imposition);

// The entry an imposition is laid out by: the catalogue's for its nup and
// variant, or the one made from it in those modes.
base::Result<api::ImpositionInfo> EntryFor(const api::Imposition& imposition);

}  // namespace imposer::definitions

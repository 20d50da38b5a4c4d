#pragma once
// The entry of the modes without a catalogue entry, stepAndRepeat and
// cutAndStack: made from the imposition itself. Its grid is the request's, or
// the shape of nup cells chosen for the sheet; it turns the page when that
// shape does, never turns the page size, binds nothing and has no spreads, no
// page-ordering rules and no finishing instructions, so that every inner grid
// line is a cut.
#include <cstdint>
#include <optional>

#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer::definitions {

// The fewest and the most cells of one side of these modes. Fewer than two
// is no imposition; cards and labels on the largest press sheets stay far
// below the most, which bounds the slot list and the side's size.
inline constexpr std::int64_t kMinRepeatCells = 2;
inline constexpr std::int64_t kMaxRepeatCells = 10000;

struct GridChoice {
  api::Grid grid;
  bool turned = false;  // the page lies turned by a quarter in each cell
  friend bool operator==(const GridChoice&, const GridChoice&) = default;
};

// What a side's cells have: each cell's size with its bleed, and the room on
// the sheet for their block, the sheet less what the marks take around it.
struct RepeatSpace {
  api::Size cell;
  api::Size room;
};

// The room left beside and below a block of cells: the narrower of the two
// margins, negative when the block overflows the room on that side.
double NarrowestMargin(const GridChoice& choice, const api::Size& cell, const api::Size& room);

// Whether the block of cells fits the room, with the tolerance of sheet sizes.
bool Fits(const GridChoice& choice, const api::Size& cell, const api::Size& room);

// The shape of `nup` cells of size `cell` (cols x rows = nup, the cell upright
// or turned) that fits `room` with the least waste. Every such shape covers
// the same area, so the waste that tells them apart is the room left on the
// tighter side, where marks and grippers go: the widest narrowest margin
// wins, the fewest columns and the upright cell first on a tie. When none
// fits, the shape that overflows least, for validation to refuse with the
// sizes. `nup` must be positive.
GridChoice ChooseGrid(std::int64_t nup, const api::Size& cell, const api::Size& room);

// The shape ChooseGrid gives for the most cells that fit `room` in any shape,
// at most kMaxRepeatCells; none when fewer than kMinRepeatCells fit.
std::optional<GridChoice> LargestGrid(const api::Size& cell, const api::Size& room);

// The entry of an imposition in one of those modes, its grid given or chosen
// in `space`; fails for more than kMaxRepeatCells cells.
base::Result<api::ImpositionInfo> RepeatEntry(const api::Imposition& imposition,
                                              const RepeatSpace& space);

}  // namespace imposer::definitions

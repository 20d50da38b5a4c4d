#pragma once
// The shape of the cells of stepAndRepeat and cutAndStack on a side: the one
// chosen for a count, and the largest count that fits.
#include <cstdint>
#include <optional>

#include "server/imposer/repeat/repeat_space.hpp"

namespace imposer::repeat {

// The fewest and the most cells of one side of these modes. Fewer than two
// is no imposition; cards and labels on the largest press sheets stay far
// below the most, which bounds the slot list and the side's size.
inline constexpr std::int64_t kMinRepeatCells = 2;
inline constexpr std::int64_t kMaxRepeatCells = 10000;

// The room left beside and below a block of cells: the narrower of the two
// margins, negative when the block overflows the room on that side.
double NarrowestMargin(const GridChoice& choice, const RepeatSpace& space);

// The shape of `nup` cells (cols x rows = nup, the cell upright or turned)
// that `space` holds with the least waste. Every such shape covers the same
// area, so the waste that tells them apart is the room left on the tighter
// side, where marks and grippers go: the widest narrowest margin wins, the
// fewest columns and the upright cell first on a tie. When none fits, the
// shape that overflows least, for validation to refuse with the sizes. `nup`
// must be positive.
GridChoice ChooseGrid(std::int64_t nup, const RepeatSpace& space);

// The shape ChooseGrid gives for the most cells `space` holds in any shape,
// at most kMaxRepeatCells; none when fewer than kMinRepeatCells fit.
std::optional<GridChoice> LargestGrid(const RepeatSpace& space);

}  // namespace imposer::repeat

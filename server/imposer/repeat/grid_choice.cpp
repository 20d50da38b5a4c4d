#include "server/imposer/repeat/grid_choice.hpp"

#include <algorithm>

namespace imposer::repeat {

namespace {

// How far the block reaches beyond the room on its worse side; 0 or less fits.
double Overflow(const GridChoice& choice, const RepeatSpace& space) {
  const api::Size block = BlockOf(choice, space.cell);
  return std::max(block.width - space.room.width, block.height - space.room.height);
}

// The most rows of `cols` columns that fit, at most `most`; 0 when none does.
// A block only grows with its rows, so the rows that fit are a prefix.
std::int64_t MostRows(std::int64_t cols, bool turned, std::int64_t most, const RepeatSpace& space) {
  std::int64_t fit = 0;
  std::int64_t beyond = most + 1;
  while (beyond - fit > 1) {
    const std::int64_t rows = fit + (beyond - fit) / 2;
    (space.Holds({{cols, rows}, turned}) ? fit : beyond) = rows;
  }
  return fit;
}

}  // namespace

double NarrowestMargin(const GridChoice& choice, const RepeatSpace& space) {
  const api::Size block = BlockOf(choice, space.cell);
  return std::min(space.room.width - block.width, space.room.height - block.height);
}

GridChoice ChooseGrid(std::int64_t nup, const RepeatSpace& space) {
  std::optional<GridChoice> best_fit;
  std::optional<GridChoice> least_overflow;
  for (std::int64_t cols = 1; cols <= nup; ++cols) {
    if (nup % cols != 0) continue;
    for (const bool turned : {false, true}) {
      const GridChoice choice{.grid = {cols, nup / cols}, .turned = turned};
      if (space.Holds(choice)) {
        if (!best_fit || NarrowestMargin(choice, space) > NarrowestMargin(*best_fit, space))
          best_fit = choice;
      } else if (!least_overflow || Overflow(choice, space) < Overflow(*least_overflow, space)) {
        least_overflow = choice;
      }
    }
  }
  return best_fit ? *best_fit : *least_overflow;
}

std::optional<GridChoice> LargestGrid(const RepeatSpace& space) {
  std::int64_t most = 0;
  for (const bool turned : {false, true})
    for (std::int64_t cols = 1; cols <= kMaxRepeatCells; ++cols) {
      const std::int64_t rows = MostRows(cols, turned, kMaxRepeatCells / cols, space);
      if (rows == 0) break;  // wider blocks fit no better
      most = std::max(most, cols * rows);
    }
  if (most < kMinRepeatCells) return std::nullopt;
  return ChooseGrid(most, space);
}

}  // namespace imposer::repeat

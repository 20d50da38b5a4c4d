/*
 * Chooses how identical cells tile a sheet and builds an n-up entry from a request. BlockOf gives
 * the block a shape covers, and Fits and NarrowestMargin compare that block with the room.
 * ChooseGrid tries every divisor shape of nup in both orientations. LargestGrid binary-searches
 * the rows for each column count to find the largest fitting count, then hands that count to
 * ChooseGrid.
 */
#include "server/imposer/definitions/repeat_entry.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace imposer::definitions {

namespace {

api::Size BlockOf(const GridChoice& choice, const api::Size& cell) {
  // Turning swaps the cell's sides: an 85 x 55 cell in a turned 2 x 1 grid gives a 110 x 85 block.
  const api::Size placed = choice.turned ? cell.Transpose() : cell;
  return {static_cast<double>(choice.grid.cols) * placed.width,
          static_cast<double>(choice.grid.rows) * placed.height};
}

// How far the block reaches beyond the room on its worse side; 0 or less fits.
double Overflow(const GridChoice& choice, const api::Size& cell, const api::Size& room) {
  const api::Size block = BlockOf(choice, cell);
  // Example: a 420 x 594 block in a 400 x 400 room overflows by max(20, 194) = 194.
  return std::max(block.width - room.width, block.height - room.height);
}

// The most rows of `cols` columns that fit, at most `most`; 0 when none does.
// A block only grows with its rows, so the rows that fit are a prefix.
std::int64_t MostRows(std::int64_t cols, bool turned, std::int64_t most, const api::Size& cell,
                      const api::Size& room) {
  std::int64_t fit = 0;
  // Invariant: fit always fits or is 0, and beyond never fits or exceeds most, so the search stops
  // with beyond exactly one above fit.
  std::int64_t beyond = most + 1;
  while (beyond - fit > 1) {
    const std::int64_t rows = fit + (beyond - fit) / 2;
    (Fits({{cols, rows}, turned}, cell, room) ? fit : beyond) = rows;
  }
  return fit;
}

}  // namespace

double NarrowestMargin(const GridChoice& choice, const api::Size& cell, const api::Size& room) {
  const api::Size block = BlockOf(choice, cell);
  return std::min(room.width - block.width, room.height - block.height);
}

bool Fits(const GridChoice& choice, const api::Size& cell, const api::Size& room) {
  return !BlockOf(choice, cell).LargerWithTol(room);
}

GridChoice ChooseGrid(std::int64_t nup, const api::Size& cell, const api::Size& room) {
  std::optional<GridChoice> best_fit;
  std::optional<GridChoice> least_overflow;
  for (std::int64_t cols = 1; cols <= nup; ++cols) {
    if (nup % cols != 0) continue;
    for (const bool turned : {false, true}) {
      const GridChoice choice{.grid = {cols, nup / cols}, .turned = turned};
      if (Fits(choice, cell, room)) {
        // Strict comparisons keep the earlier shape on a tie. Shapes come in ascending columns,
        // upright before turned, and that order decides ties.
        if (!best_fit ||
            NarrowestMargin(choice, cell, room) > NarrowestMargin(*best_fit, cell, room))
          best_fit = choice;
      } else if (!least_overflow ||
                 Overflow(choice, cell, room) < Overflow(*least_overflow, cell, room)) {
        least_overflow = choice;
      }
    }
  }
  // With nup >= 1 the one-column shape is always tried, so one of the two optionals is set.
  return best_fit ? *best_fit : *least_overflow;
}

std::optional<GridChoice> LargestGrid(const api::Size& cell, const api::Size& room) {
  std::int64_t most = 0;
  for (const bool turned : {false, true})
    for (std::int64_t cols = 1; cols <= kMaxRepeatCells; ++cols) {
      const std::int64_t rows = MostRows(cols, turned, kMaxRepeatCells / cols, cell, room);
      if (rows == 0) break;  // wider blocks fit no better
      most = std::max(most, cols * rows);
    }
  if (most < kMinRepeatCells) return std::nullopt;
  // Only the count is kept. ChooseGrid may pick another shape of that many cells with a wider
  // narrowest margin.
  return ChooseGrid(most, cell, room);
}

base::Result<api::ImpositionInfo> RepeatEntry(const api::Imposition& imposition,
                                              const RepeatSpace& space) {
  const std::int64_t nup = imposition.nup;
  if (nup < 1 || nup > kMaxRepeatCells)
    return base::Fail(fmt::format("nup {} of impositionMode {} exceeds the maximum of {} cells",
                                  nup, imposition.impositionMode.value, kMaxRepeatCells));
  GridChoice choice;
  if (imposition.grid.IsSet()) {
    // A given grid keeps turned false, so the page is never turned in cells the request shapes.
    choice.grid = imposition.grid.value;
  } else {
    choice = ChooseGrid(nup, space.cell, space.room);
  }
  api::ImpositionInfo entry;
  entry.nup = nup;
  entry.variantId = imposition.variantId;
  entry.grid = choice.grid;
  // The entry turns pages of the page's own orientation exactly when the
  // chosen shape turns the page.
  const bool portrait = imposition.pageSize.Orientation() == "portrait";
  // Trace: a portrait page in a turned shape gives "portrait", so that page turns. A portrait page
  // in an upright shape gives "landscape", which the page is not, so it stays upright.
  entry.pageTransposedOnSheetWhen = portrait == choice.turned
                                        ? api::OrientationOrBinding::Of("portrait")
                                        : api::OrientationOrBinding::Of("landscape");
  entry.isSquareIsh = true;
  entry.gridsSpreads = std::vector<api::ImpositionInfoGridsSpreadsItem>{};
  entry.cutsAndFoldSets = std::vector<api::CutFoldSet>{};
  entry.examplePageOrderingInfoSets =
      std::vector<api::ImpositionInfoExamplePageOrderingInfoSetsItem>{};
  return entry;
}

}  // namespace imposer::definitions

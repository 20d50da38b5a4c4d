#include "server/imposer/definitions/repeat_entry.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "server/imposer/definitions/lookup.hpp"

namespace imposer::definitions {

namespace {

api::Size BlockOf(const GridChoice& choice, const api::Size& cell) {
  const api::Size placed = choice.turned ? cell.Transpose() : cell;
  return {static_cast<double>(choice.grid.cols) * placed.width,
          static_cast<double>(choice.grid.rows) * placed.height};
}

// How far the block reaches beyond the sheet on its worse side; 0 or less fits.
double Overflow(const GridChoice& choice, const api::Size& cell, const api::Size& sheet) {
  const api::Size block = BlockOf(choice, cell);
  return std::max(block.width - sheet.width, block.height - sheet.height);
}

}  // namespace

double NarrowestMargin(const GridChoice& choice, const api::Size& cell, const api::Size& sheet) {
  const api::Size block = BlockOf(choice, cell);
  return std::min(sheet.width - block.width, sheet.height - block.height);
}

bool Fits(const GridChoice& choice, const api::Size& cell, const api::Size& sheet) {
  return !BlockOf(choice, cell).LargerWithTol(sheet);
}

GridChoice ChooseGrid(std::int64_t nup, const api::Size& cell, const api::Size& sheet) {
  std::optional<GridChoice> best_fit;
  std::optional<GridChoice> least_overflow;
  for (std::int64_t cols = 1; cols <= nup; ++cols) {
    if (nup % cols != 0) continue;
    for (const bool turned : {false, true}) {
      const GridChoice choice{.grid = {cols, nup / cols}, .turned = turned};
      if (Fits(choice, cell, sheet)) {
        if (!best_fit ||
            NarrowestMargin(choice, cell, sheet) > NarrowestMargin(*best_fit, cell, sheet))
          best_fit = choice;
      } else if (!least_overflow ||
                 Overflow(choice, cell, sheet) < Overflow(*least_overflow, cell, sheet)) {
        least_overflow = choice;
      }
    }
  }
  return best_fit ? *best_fit : *least_overflow;
}

base::Result<api::ImpositionInfo> RepeatEntry(const api::Imposition& imposition) {
  const std::int64_t nup = imposition.nup;
  if (nup < 1 || nup > kMaxRepeatCells)
    return base::Fail(fmt::format("nup {} of impositionMode {} exceeds the maximum of {} cells",
                                  nup, imposition.impositionMode.value, kMaxRepeatCells));
  GridChoice choice;
  if (imposition.grid.IsSet()) {
    choice.grid = imposition.grid.value;
  } else {
    // Cells with bleed are set twice the bleed apart and keep it all round.
    const double bleeds = 2 * imposition.prepress.value.bleed.Or(0);
    const api::Size& page = imposition.pageSize;
    choice = ChooseGrid(nup, {page.width + bleeds, page.height + bleeds}, imposition.sheetSize);
  }
  api::ImpositionInfo entry;
  entry.nup = nup;
  entry.variantId = imposition.variantId;
  entry.grid = choice.grid;
  // The entry turns pages of the page's own orientation exactly when the
  // chosen shape turns the page.
  const bool portrait = imposition.pageSize.Orientation() == "portrait";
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

base::Result<api::ImpositionInfo> EntryFor(const api::Imposition& imposition) {
  if (imposition.IsRepeatMode()) return RepeatEntry(imposition);
  return GetInfo(imposition.nup, imposition.variantId);
}

}  // namespace imposer::definitions

/*
 * Builds the ImpositionInfo of a repeat-mode request from the request alone: the count is bounded,
 * the grid comes from the request or from ChooseGrid over `space`, and the transposition rule
 * follows the chosen shape; the spread, cut-and-fold and page-ordering lists are set present but
 * empty.
 */
#include "server/imposer/repeat/repeat_entry.hpp"

#include <fmt/format.h>

#include "server/imposer/repeat/grid_choice.hpp"

namespace imposer::repeat {

base::Result<api::ImpositionInfo> RepeatEntry(const api::Imposition& imposition,
                                              const RepeatSpace& space) {
  const std::int64_t nup = imposition.nup;
  // A count of 0 or below is refused here too, before ChooseGrid, which needs a positive count.
  if (nup < 1 || nup > kMaxRepeatCells)
    return base::Fail(fmt::format("nup {} of impositionMode {} exceeds the maximum of {} cells",
                                  nup, imposition.impositionMode.value, kMaxRepeatCells));
  GridChoice choice;
  if (imposition.grid.IsSet()) {
    choice.grid = imposition.grid.value;
  } else {
    choice = ChooseGrid(nup, space);
  }
  api::ImpositionInfo entry;
  entry.nup = nup;
  entry.variantId = imposition.variantId;
  entry.grid = choice.grid;
  // The entry turns pages of the page's own orientation exactly when the
  // chosen shape turns the page.
  const bool portrait = imposition.pageSize.Orientation() == "portrait";
  // A given grid leaves `turned` false. For example, a portrait page in a turned shape gives true
  // and transposes portrait pages, while an upright one gives "landscape", which this page is not.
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

}  // namespace imposer::repeat

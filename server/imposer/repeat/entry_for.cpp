/*
 * Picks the layout entry for an imposition. Catalogue modes read the catalogue by nup and variant.
 * The repeat modes build an entry from the room SpaceFor finds on the sheet. InfoFor rebuilds,
 * from an info request, the imposition that /impose would receive, so both give the same entry; it
 * then adds the largest grid that the same room holds.
 */
#include "server/imposer/repeat/entry_for.hpp"

#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/repeat/grid_choice.hpp"
#include "server/imposer/repeat/repeat_entry.hpp"
#include "server/imposer/repeat/repeat_space.hpp"

namespace imposer::repeat {

base::Result<api::ImpositionInfo> EntryFor(const api::Imposition& imposition, api::Mode mode,
                                           api::Work work) {
  if (!api::IsRepeat(mode)) return definitions::GetInfo(imposition.nup, imposition.variantId);
  return RepeatEntry(imposition, SpaceFor(imposition, mode, work));
}

base::Result<api::ImpositionInfo> InfoFor(const api::InfoImpositionReq& request) {
  // An unset mode is treated like booklet or perfect: a plain catalogue lookup.
  if (!request.impositionMode.IsSet()) return definitions::GetInfo(request.nup, request.variantId);
  const api::Mode mode = api::ModeOf(request.impositionMode.value);
  if (!api::IsRepeat(mode)) return definitions::GetInfo(request.nup, request.variantId);
  // The imposition /impose would be given; its binding changes nothing in
  // these modes, its duplex only where the gripper band lies.
  api::Imposition imposition{.nup = request.nup,
                             .variantId = request.variantId,
                             .pageSize = request.pageSize.value,
                             .sheetSize = request.sheetSize.value,
                             .impositionMode = request.impositionMode.value,
                             .prepress = request.prepress,
                             .grid = request.grid,
                             .sheetWork = request.sheetWork};
  // Left unset, the imposition keeps its own default duplex.
  if (request.duplex.IsSet()) imposition.duplex = request.duplex.value;
  const RepeatSpace space = SpaceFor(imposition, mode, api::WorkOf(request.sheetWork));
  auto entry = RepeatEntry(imposition, space);
  if (!entry) return entry;
  const std::optional<GridChoice> largest = LargestGrid(space);
  // The same space feeds the entry and LargestGrid, so the largest count is measured under the
  // same bleed, marks and work. When no grid of two or more fits, largestNup is 0 and largestGrid
  // and largestGridTurned stay unset. An example is a 500 x 500 page on a 320 x 450 sheet.
  entry->largestNup = largest ? largest->grid.cols * largest->grid.rows : 0;
  if (largest) {
    entry->largestGrid = largest->grid;
    entry->largestGridTurned = largest->turned;
  }
  return entry;
}

}  // namespace imposer::repeat

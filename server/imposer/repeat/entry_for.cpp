#include "server/imposer/repeat/entry_for.hpp"

#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/definitions/repeat_entry.hpp"
#include "server/imposer/repeat/repeat_space.hpp"

namespace imposer::repeat {

base::Result<api::ImpositionInfo> EntryFor(const api::Imposition& imposition) {
  if (!imposition.IsRepeatMode()) return definitions::GetInfo(imposition.nup, imposition.variantId);
  return definitions::RepeatEntry(imposition, SpaceFor(imposition.pageSize, imposition.sheetSize,
                                                       imposition.prepress, imposition.sheetWork));
}

base::Result<api::ImpositionInfo> InfoFor(const api::InfoImpositionReq& request) {
  if (!request.IsRepeatMode()) return definitions::GetInfo(request.nup, request.variantId);
  const api::Imposition imposition{.nup = request.nup,
                                   .variantId = request.variantId,
                                   .pageSize = request.pageSize.value,
                                   .sheetSize = request.sheetSize.value,
                                   .impositionMode = request.impositionMode.value,
                                   .prepress = request.prepress,
                                   .grid = request.grid};
  const definitions::RepeatSpace space =
      SpaceFor(imposition.pageSize, imposition.sheetSize, imposition.prepress);
  auto entry = definitions::RepeatEntry(imposition, space);
  if (!entry) return entry;
  const std::optional<definitions::GridChoice> largest =
      definitions::LargestGrid(space.cell, space.room);
  entry->largestNup = largest ? largest->grid.cols * largest->grid.rows : 0;
  if (largest) {
    entry->largestGrid = largest->grid;
    entry->largestGridTurned = largest->turned;
  }
  return entry;
}

}  // namespace imposer::repeat

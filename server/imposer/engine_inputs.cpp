/*
 * Converts the plan's slot list and grid to the sheet engine's types field by field, narrowing the
 * 64-bit counts to int.
 */
#include "server/imposer/engine_inputs.hpp"

namespace imposer {

std::vector<booklet::Slot> EngineSlots(const api::ImposedPageOrderingInfo& slots) {
  std::vector<booklet::Slot> engine_slots;
  // An absent list gives an empty vector.
  if (!slots) return engine_slots;
  engine_slots.reserve(slots->size());
  for (const api::ImposedPageOrderingInfoItem& slot : *slots)
    engine_slots.push_back({.number = static_cast<int>(slot.pageNumber),
                            .rotate = slot.isFlipped,
                            .blank = slot.isBlank});
  return engine_slots;
}

booklet::Grid EngineGrid(const api::Grid& grid) {
  return {.cols = static_cast<int>(grid.cols), .rows = static_cast<int>(grid.rows)};
}

}  // namespace imposer

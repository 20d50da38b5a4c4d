#pragma once
// The plan's slot list and grid in the form the sheet engine takes them (its
// sizes by utils::ToPoints).
#include <vector>

#include "pdf/booklet/sheet_layout.hpp"
#include "server/api/records.hpp"

namespace imposer {

// One engine slot per planned slot, in order: its page number, whether it is
// turned by half a turn, whether it stays blank. No list gives no slots.
std::vector<booklet::Slot> EngineSlots(const api::ImposedPageOrderingInfo& slots);

// The catalogue's grid as the engine counts it.
booklet::Grid EngineGrid(const api::Grid& grid);

}  // namespace imposer

#pragma once
// The largest gang the service plans: a sheet of at most 5080 mm a side (the
// largest page a PDF holds), and no item so small that more than 10000
// copies would fit one sheet: the answer lists every copy, and planning
// grows with their count.
#include <cstdint>
#include <span>

#include "base/error.hpp"
#include "server/api/records.hpp"
#include "server/imposer/gang/gang_plan.hpp"

namespace imposer::gang {

inline constexpr std::int64_t kMaxCopiesPerSheet = 10000;

// Fails with the page size text of utils::CheckDocumentBounds for the sheet,
// or with "item \"<id>\": up to <n> copies of <size>mm fit the sheet, more
// than 10000", counting the copies by area.
base::Result<void> CheckGangBounds(const api::Size& sheet, std::span<const Item> items);

}  // namespace imposer::gang

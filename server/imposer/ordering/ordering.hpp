#pragma once
// Page ordering: which page goes into which cell of which sheet side, which
// cells are turned, and which stay blank.
#include <cstdint>

#include "base/error.hpp"
#include "server/api/modes.hpp"
#include "server/api/records.hpp"

namespace imposer::ordering {

// The largest page count ordered. Bound books and catalogues stay below a few
// thousand pages; this leaves room for any real job while keeping a slot list
// (16 bytes a slot, about 50 bytes of JSON) to a few megabytes per request.
inline constexpr std::int64_t kMaxPageCount = 100000;
// The largest slot list. Step-and-repeat gives every page a side of nup
// cells; this bounds that list as the page limit bounds the others.
inline constexpr std::int64_t kMaxSlotCount = 1000000;

// The slot list of a document of `page_count` pages imposed by `imposition`,
// as given, in `mode` (its impositionMode), with its entry `entry`
// (repeat::EntryFor): slot k lies on
// sheet side k div nup, in cell k mod nup of the entry's grid; sides alternate
// front and back.
// The page orientation comes from the page size (a square page is portrait).
// Slots beyond the last page are blank but keep the page number they would
// carry. A negative count gives an empty list, like 0; a count above
// kMaxPageCount, or a list longer than kMaxSlotCount, fails.
base::Result<api::ImposedPageOrderingInfo> GetOrdering(const api::ImpositionInfo& entry,
                                                       api::Mode mode,
                                                       const api::Imposition& imposition,
                                                       std::int64_t page_count);

}  // namespace imposer::ordering

#pragma once
// Page ordering: which page goes into which cell of which sheet side, which
// cells are turned, and which stay blank.
#include <cstdint>
#include <string_view>

#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer::ordering {

// The largest page count ordered. Bound books and catalogues stay below a few
// thousand pages; this leaves room for any real job while keeping a slot list
// (16 bytes a slot, about 50 bytes of JSON) to a few megabytes per request.
inline constexpr std::int64_t kMaxPageCount = 100000;

// The slot list of a document of `page_count` pages: slot k lies on sheet side
// k div nup, in cell k mod nup of the entry's grid; sides alternate front and
// back. Slots beyond the last page are blank but keep the page number they
// would carry. A negative count gives an empty list, like 0; a count above
// kMaxPageCount fails.
base::Result<api::ImposedPageOrderingInfo> GetOrdering(
    std::int64_t nup, std::string_view variant_id, const api::Orientation& orientation,
    const api::Binding& binding, const api::ImpositionMode& mode, const api::DuplexAxis& duplex,
    std::int64_t page_count);

// The same for a catalogue entry already looked up.
base::Result<api::ImposedPageOrderingInfo> GetOrdering(const api::ImpositionInfo& entry,
                                                       const api::Orientation& orientation,
                                                       const api::Binding& binding,
                                                       const api::ImpositionMode& mode,
                                                       const api::DuplexAxis& duplex,
                                                       std::int64_t page_count);

}  // namespace imposer::ordering

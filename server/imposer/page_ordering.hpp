#pragma once
// The slot list of an imposition, for planning and the PageOrdering operation.
#include <cstdint>

#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer {

// Orders `page_count` pages by the imposition as given, looking up its
// catalogue entry; the page orientation comes from its page size (a square
// page is portrait).
base::Result<api::ImposedPageOrderingInfo> GetOrdering(std::int64_t page_count,
                                                       const api::Imposition& imposition);

// The same with the imposition's catalogue entry already looked up.
base::Result<api::ImposedPageOrderingInfo> GetOrdering(std::int64_t page_count,
                                                       const api::Imposition& imposition,
                                                       const api::ImpositionInfo& entry);

}  // namespace imposer

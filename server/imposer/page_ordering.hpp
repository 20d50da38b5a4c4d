#pragma once
// The slot list of an imposition, for planning, imposing and the PageOrdering
// operation.
#include <cstdint>

#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer {

// Orders `pageCount` pages by the imposition as given; the page orientation
// comes from its page size (a square page is portrait).
base::Result<api::ImposedPageOrderingInfo> GetOrdering(std::int64_t pageCount,
                                                       const api::Imposition& imposition);

}  // namespace imposer

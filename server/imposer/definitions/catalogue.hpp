#pragma once
// The built-in table of impositions, by n-up count. It is fixed data: built
// once, never written afterwards, and read by every request without locks.
#include <cstdint>
#include <map>
#include <vector>

#include "server/api/records.hpp"

namespace imposer::definitions {

using CatalogueTable = std::map<std::int64_t, std::vector<api::ImpositionInfo>>;

// The table; built on first use (the server calls it at start, so that the
// table is complete before the first request).
const CatalogueTable& Catalogue();

}  // namespace imposer::definitions

#pragma once
// The built-in table of impositions, by n-up count. It is fixed data: built
// once, never written afterwards, and read by every request without locks.
#include <cstdint>
#include <map>
#include <vector>

#include "server/api/records.hpp"

namespace imposer::definitions {

using CatalogueTable = std::map<std::int64_t, std::vector<api::ImpositionInfo>>;

// The table; built on first use.
const CatalogueTable& Catalogue();

// Builds the table now, so that it is complete before the first request.
void Init();

}  // namespace imposer::definitions

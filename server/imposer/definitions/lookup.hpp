#pragma once
// Lookups in the imposition catalogue. Every result is a copy: callers may
// change it, the table stays as built.
#include <cstdint>
#include <string_view>

#include "base/error.hpp"
#include "server/api/records.hpp"
#include "server/imposer/definitions/catalogue.hpp"

namespace imposer::definitions {

// The entry for an n-up count and variant. A count with a single entry gives
// that entry whatever variant is asked for.
base::Result<api::ImpositionInfo> GetInfo(std::int64_t nup, std::string_view variant_id);
base::Result<api::ImpositionInfo> FindInfo(const CatalogueTable& table, std::int64_t nup,
                                           std::string_view variant_id);

// The first rule set of the entry for the mode whose binding type is absent or
// equal to the given one.
base::Result<api::PageOrderingRule> GetImpRule(const api::ImpositionInfo& info,
                                               const api::ImpositionMode& mode,
                                               const api::BindingType& binding_type);

// The spread grid of the first item whose binding type is absent or equal to
// the given one.
base::Result<api::Grid> GetGridSpreads(const api::ImpositionInfo& info,
                                       const api::BindingType& binding_type);

}  // namespace imposer::definitions

/*
 * Answers catalogue lookups. FindInfo picks an entry from a table keyed by n-up count, and GetInfo
 * runs it on the shared Catalogue(). GetImpRule and GetGridSpreads then search that entry's lists
 * for the first item that matches a mode or binding type. Each miss is a base::Fail whose text
 * names the key that missed.
 */
#include "server/imposer/definitions/lookup.hpp"

#include <fmt/format.h>

namespace imposer::definitions {

namespace {
// An item without a binding type applies to every binding type.
bool AppliesTo(const api::OptBindingType& item_type, const api::BindingType& binding_type) {
  return !item_type.IsSet() || item_type.value == binding_type;
}
}  // namespace

base::Result<api::ImpositionInfo> FindInfo(const CatalogueTable& table, std::int64_t nup,
                                           std::string_view variant_id) {
  const auto found = table.find(nup);
  if (found == table.end()) return base::Fail(fmt::format("info for nup={} not found", nup));
  const std::vector<api::ImpositionInfo>& entries = found->second;
  // A lone entry is returned before any variant comparison, so its own variantId never has to
  // match the request.
  if (entries.size() == 1) return entries.front();
  // With several entries, the first in vector order whose variantId equals the request exactly
  // wins, so "b" does not match "B".
  for (const api::ImpositionInfo& entry : entries)
    if (entry.variantId == variant_id) return entry;
  return base::Fail(fmt::format("info for nup={}, variant={} not found", nup, variant_id));
}

base::Result<api::ImpositionInfo> GetInfo(std::int64_t nup, std::string_view variant_id) {
  return FindInfo(Catalogue(), nup, variant_id);
}

base::Result<api::PageOrderingRule> GetImpRule(const api::ImpositionInfo& info,
                                               const api::ImpositionMode& mode,
                                               const api::BindingType& binding_type) {
  // An entry with no rule-set list fails the same way as one with no matching set, and the message
  // names only the mode, not the binding type.
  if (info.pageOrderingRuleSets)
    for (const api::PageOrderingRuleSet& set : *info.pageOrderingRuleSets)
      if (set.impositionMode == mode && AppliesTo(set.bindingType, binding_type))
        return set.pageOrderingRule;
  return base::Fail(fmt::format("could not find ordering rule for mode={}", mode.value));
}

base::Result<api::Grid> GetGridSpreads(const api::ImpositionInfo& info,
                                       const api::BindingType& binding_type) {
  if (info.gridsSpreads)
    for (const api::ImpositionInfoGridsSpreadsItem& item : *info.gridsSpreads)
      if (AppliesTo(item.bindingType, binding_type)) return item.grid;
  return base::Fail(fmt::format("could not find grid spreads for binding={}", binding_type.value));
}

}  // namespace imposer::definitions

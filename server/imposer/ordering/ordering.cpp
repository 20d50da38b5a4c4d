#include "server/imposer/ordering/ordering.hpp"

#include <fmt/format.h>

#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/ordering/placement.hpp"
#include "server/imposer/ordering/steps.hpp"

namespace imposer::ordering {

base::Result<api::ImposedPageOrderingInfo> GetOrdering(std::int64_t nup, std::string_view variantId,
                                                       const api::Orientation& orientation,
                                                       const api::Binding& binding,
                                                       const api::ImpositionMode& mode,
                                                       const api::DuplexAxis& duplex,
                                                       std::int64_t pageCount) {
  const auto entry = definitions::GetInfo(nup, variantId);
  if (!entry) return base::fail(entry.error());
  return GetOrdering(*entry, orientation, binding, mode, duplex, pageCount);
}

base::Result<api::ImposedPageOrderingInfo> GetOrdering(const api::ImpositionInfo& entry,
                                                       const api::Orientation& orientation,
                                                       const api::Binding& binding,
                                                       const api::ImpositionMode& mode,
                                                       const api::DuplexAxis& duplex,
                                                       std::int64_t pageCount) {
  const std::int64_t nup = entry.nup;
  const api::BindingType bindingType = api::BindingTypeFromOrientationBinding(orientation, binding);
  auto rule = definitions::GetImpRule(entry, mode, bindingType);
  if (!rule) return base::fail(rule.error());
  if (auto checked = rule->ValidateLen(nup); !checked) return base::fail(checked.error());
  const bool transposed = entry.IsPageTransposedOnSheet(orientation, binding);

  if (pageCount > kMaxPageCount)
    return base::fail(
        fmt::format("page count {} exceeds the maximum of {} pages", pageCount, kMaxPageCount));
  const std::int64_t slotCount = nup * nSheetSides(pageCount, nup);
  std::vector<api::ImposedPageOrderingInfoItem> slots(static_cast<std::size_t>(slotCount));

  if (rule->kind == "page") {
    placePages(entry, *rule, duplex, transposed, slots);
  } else if (rule->kind == "spread") {
    if (auto placed = placeSpreads(entry, *rule, bindingType, duplex, transposed, slots); !placed)
      return base::fail(placed.error());
  } else {
    return base::fail(fmt::format("PageOrderingRuleType {} not supported", rule->kind.value));
  }

  for (api::ImposedPageOrderingInfoItem& slot : slots) slot.isBlank = slot.pageNumber > pageCount;
  return api::ImposedPageOrderingInfo(std::move(slots));
}

}  // namespace imposer::ordering

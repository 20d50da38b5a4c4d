#include "server/imposer/ordering/ordering.hpp"

#include <fmt/format.h>

#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/ordering/placement.hpp"
#include "server/imposer/ordering/steps.hpp"

namespace imposer::ordering {

base::Result<api::ImposedPageOrderingInfo> GetOrdering(const api::ImpositionInfo& entry,
                                                       const api::Imposition& imposition,
                                                       std::int64_t page_count) {
  const api::Orientation orientation = imposition.pageSize.Orientation();
  const api::Binding& binding = imposition.binding;
  const api::DuplexAxis& duplex = imposition.duplex;
  const std::int64_t nup = entry.nup;
  const api::BindingType binding_type =
      api::BindingTypeFromOrientationBinding(orientation, binding);
  auto rule = definitions::GetImpRule(entry, imposition.impositionMode, binding_type);
  if (!rule) return base::Fail(rule.error());
  if (auto checked = rule->ValidateLen(nup); !checked) return base::Fail(checked.error());
  const bool transposed = entry.IsPageTransposedOnSheet(orientation, binding);

  if (page_count > kMaxPageCount)
    return base::Fail(
        fmt::format("page count {} exceeds the maximum of {} pages", page_count, kMaxPageCount));
  const std::int64_t slot_count = nup * SheetSideCount(page_count, nup);
  std::vector<api::ImposedPageOrderingInfoItem> slots(static_cast<std::size_t>(slot_count));

  if (rule->kind == "page") {
    PlacePages(entry, *rule, duplex, transposed, slots);
  } else if (rule->kind == "spread") {
    if (auto placed = PlaceSpreads(entry, *rule, binding_type, duplex, transposed, slots); !placed)
      return base::Fail(placed.error());
  } else {
    return base::Fail(fmt::format("PageOrderingRuleType {} not supported", rule->kind.value));
  }

  for (api::ImposedPageOrderingInfoItem& slot : slots) slot.isBlank = slot.pageNumber > page_count;
  return api::ImposedPageOrderingInfo(std::move(slots));
}

}  // namespace imposer::ordering

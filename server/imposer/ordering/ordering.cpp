#include "server/imposer/ordering/ordering.hpp"

#include <fmt/format.h>

#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/ordering/placement.hpp"
#include "server/imposer/ordering/steps.hpp"

namespace imposer::ordering {

namespace {

// The sides of the modes without a catalogue rule: step-and-repeat gives each
// page a side of its own, cut-and-stack fills the cells of every sheet.
std::int64_t RepeatSideCount(const api::ImpositionMode& mode, std::int64_t page_count,
                             std::int64_t nup) {
  return SheetSideCount(page_count, mode == "stepAndRepeat" ? 1 : nup);
}

base::Result<std::vector<api::ImposedPageOrderingInfoItem>> SlotsOf(std::int64_t nup,
                                                                    std::int64_t sides) {
  // Both factors are bounded (nup by the catalogue or the cell limit), so the
  // product does not overflow.
  const std::int64_t slot_count = nup * sides;
  if (slot_count > kMaxSlotCount)
    return base::Fail(
        fmt::format("slot count {} exceeds the maximum of {} slots", slot_count, kMaxSlotCount));
  return std::vector<api::ImposedPageOrderingInfoItem>(static_cast<std::size_t>(slot_count));
}

}  // namespace

base::Result<api::ImposedPageOrderingInfo> GetOrdering(const api::ImpositionInfo& entry,
                                                       const api::Imposition& imposition,
                                                       std::int64_t page_count) {
  const api::Orientation orientation = imposition.pageSize.Orientation();
  const api::Binding& binding = imposition.binding;
  const api::DuplexAxis& duplex = imposition.duplex;
  const std::int64_t nup = entry.nup;
  const bool transposed = entry.IsPageTransposedOnSheet(orientation, binding);
  const bool repeat = imposition.IsRepeatMode();
  const api::BindingType binding_type =
      api::BindingTypeFromOrientationBinding(orientation, binding);
  api::PageOrderingRule rule;
  if (!repeat) {
    auto found = definitions::GetImpRule(entry, imposition.impositionMode, binding_type);
    if (!found) return base::Fail(found.error());
    if (auto checked = found->ValidateLen(nup); !checked) return base::Fail(checked.error());
    rule = std::move(*found);
  }

  if (page_count > kMaxPageCount)
    return base::Fail(
        fmt::format("page count {} exceeds the maximum of {} pages", page_count, kMaxPageCount));
  const std::int64_t sides = repeat ? RepeatSideCount(imposition.impositionMode, page_count, nup)
                                    : SheetSideCount(page_count, nup);
  auto made = SlotsOf(nup, sides);
  if (!made) return base::Fail(made.error());
  std::vector<api::ImposedPageOrderingInfoItem>& slots = *made;

  if (imposition.impositionMode == "stepAndRepeat") {
    PlaceRepeats(entry.grid, transposed, slots);
  } else if (imposition.impositionMode == "cutAndStack") {
    PlaceStacks(entry.grid, duplex, transposed, slots);
  } else if (rule.kind == "page") {
    PlacePages(entry, rule, duplex, transposed, slots);
  } else if (rule.kind == "spread") {
    if (auto placed = PlaceSpreads(entry, rule, binding_type, duplex, transposed, slots); !placed)
      return base::Fail(placed.error());
  } else {
    return base::Fail(fmt::format("PageOrderingRuleType {} not supported", rule.kind.value));
  }

  for (api::ImposedPageOrderingInfoItem& slot : slots) slot.isBlank = slot.pageNumber > page_count;
  return api::ImposedPageOrderingInfo(std::move(slots));
}

}  // namespace imposer::ordering

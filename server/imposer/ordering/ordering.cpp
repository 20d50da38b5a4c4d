/*
 * Computes a document's page ordering. GetOrdering first checks the page count, then sizes the
 * slot list from the mode's side count times nup, and then lets a placer for the mode fill in page
 * numbers and turns. Step-and-repeat and cut-and-stack place from the entry's grid alone. Booklet
 * and perfect first look up the catalogue rule for the binding type and check its length against
 * nup. Last, every slot whose page number lies beyond the document is marked blank.
 */
#include "server/imposer/ordering/ordering.hpp"

#include <fmt/format.h>

#include <utility>

#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/ordering/placement.hpp"
#include "server/imposer/ordering/steps.hpp"

namespace imposer::ordering {

namespace {

// The sides `page_count` pages fill: step-and-repeat gives each page a side
// of its own, every other mode fills the cells of every side.
std::int64_t SideCount(api::Mode mode, std::int64_t page_count, std::int64_t nup) {
  // Example: 3 pages at nup 4 give 4 sides in step-and-repeat, one page a side rounded up to whole
  // sheets, but only 2 sides in the other modes.
  switch (mode) {
    case api::Mode::kStepAndRepeat:
      return SheetSideCount(page_count, 1);
    case api::Mode::kBooklet:
    case api::Mode::kPerfect:
    case api::Mode::kCutAndStack:
      return SheetSideCount(page_count, nup);
  }
  // Each listed Mode returns above, so control reaches here for no listed mode.
  std::unreachable();
}

// The catalogue rule's pages or spreads placed into the slots.
base::Result<void> PlaceByRule(const api::ImpositionInfo& entry, const api::PageOrderingRule& rule,
                               const api::BindingType& binding_type, const api::DuplexAxis& duplex,
                               bool transposed,
                               std::vector<api::ImposedPageOrderingInfoItem>& slots) {
  // Placing pages cannot fail, but placing spreads can. Any other rule kind is refused with its
  // name.
  if (rule.kind == "page") {
    PlacePages(entry, rule, duplex, transposed, slots);
    return {};
  }
  if (rule.kind == "spread")
    return PlaceSpreads(entry, rule, binding_type, duplex, transposed, slots);
  return base::Fail(fmt::format("PageOrderingRuleType {} not supported", rule.kind.value));
}

base::Result<std::vector<api::ImposedPageOrderingInfoItem>> SlotsOf(std::int64_t nup,
                                                                    std::int64_t sides) {
  // Both factors are bounded (nup by the catalogue or the cell limit), so the
  // product does not overflow.
  const std::int64_t slot_count = nup * sides;
  // Example: step-and-repeat at nup 10 with kMaxPageCount pages gives 100000 sides and exactly
  // 1000000 slots. That is still allowed, because the check is strictly greater.
  if (slot_count > kMaxSlotCount)
    return base::Fail(
        fmt::format("slot count {} exceeds the maximum of {} slots", slot_count, kMaxSlotCount));
  // Slots start default-constructed, and the placers in GetOrdering fill them in.
  return std::vector<api::ImposedPageOrderingInfoItem>(static_cast<std::size_t>(slot_count));
}

}  // namespace

base::Result<api::ImposedPageOrderingInfo> GetOrdering(const api::ImpositionInfo& entry,
                                                       api::Mode mode,
                                                       const api::Imposition& imposition,
                                                       std::int64_t page_count) {
  const api::Orientation orientation = imposition.pageSize.Orientation();
  const api::Binding& binding = imposition.binding;
  const api::DuplexAxis& duplex = imposition.duplex;
  const std::int64_t nup = entry.nup;
  // Whether the entry turns the page on the sheet depends on the orientation read from the page
  // size and on the binding.
  const bool transposed = entry.IsPageTransposedOnSheet(orientation, binding);
  const bool repeat = api::IsRepeat(mode);
  const api::BindingType binding_type =
      api::BindingTypeFromOrientationBinding(orientation, binding);
  api::PageOrderingRule rule;
  // For modes IsRepeat reports, no catalogue rule is looked up and `rule` stays
  // default-constructed.
  if (!repeat) {
    auto found = definitions::GetImpRule(entry, imposition.impositionMode, binding_type);
    if (!found) return base::Fail(found.error());
    // A rule whose length does not fit nup fails here, before any slots are allocated.
    if (auto checked = found->ValidateLen(nup); !checked) return base::Fail(checked.error());
    rule = std::move(*found);
  }

  // The page limit is checked before any sizing. Negative counts pass this check and yield zero
  // sides, and so an empty list.
  if (page_count > kMaxPageCount)
    return base::Fail(
        fmt::format("page count {} exceeds the maximum of {} pages", page_count, kMaxPageCount));
  auto made = SlotsOf(nup, SideCount(mode, page_count, nup));
  if (!made) return base::Fail(made.error());
  std::vector<api::ImposedPageOrderingInfoItem>& slots = *made;

  switch (mode) {
    case api::Mode::kStepAndRepeat:
      PlaceRepeats(entry.grid, transposed, slots);
      break;
    case api::Mode::kCutAndStack:
      PlaceStacks(entry.grid, duplex, transposed, slots);
      break;
    case api::Mode::kBooklet:
    case api::Mode::kPerfect:
      if (auto placed = PlaceByRule(entry, rule, binding_type, duplex, transposed, slots); !placed)
        return base::Fail(placed.error());
      break;
  }

  // Blank slots keep the number they were placed with. Example: 1 page in a 4-up booklet fills 8
  // slots numbered 1 to 8, and every slot but page 1's is blank.
  for (api::ImposedPageOrderingInfoItem& slot : slots) slot.isBlank = slot.pageNumber > page_count;
  return api::ImposedPageOrderingInfo(std::move(slots));
}

}  // namespace imposer::ordering

/*
 * Turns a gang request into the planner's inputs. PlanItems builds items in request order, either
 * from the PDFs that were read or from the request's own sizes. PlanSettings fills every setting
 * with its default and derives any_back from whichever items it is given.
 */
#include "server/imposer/gang/job/gang_inputs.hpp"

#include <algorithm>

#include "server/imposer/prepress/sheet_fit.hpp"

namespace imposer::gang {

std::vector<Item> PlanItems(const api::GangRequest& request, std::span<const ItemSource> sources) {
  // Without PDFs there is no page count to reveal a back, so only duplex short makes every item
  // count as having one.
  const bool backs_assumed = request.duplex.value == "short";
  std::vector<Item> items;
  items.reserve(request.items->size());
  for (std::size_t i = 0; i < request.items->size(); ++i) {
    const api::GangItem& item = (*request.items)[i];
    Item planned{.id = item.id, .quantity = item.quantity};
    if (item.maxOvers.IsSet()) planned.max_overs = item.maxOvers.value;
    // An empty span means planOnly. Otherwise sources must line up with request.items index by
    // index.
    if (sources.empty()) {
      planned.trim = item.size.value;
      planned.has_back = backs_assumed;
    } else {
      planned.trim = sources[i].trim;
      planned.has_back = sources[i].has_back;
    }
    items.push_back(std::move(planned));
  }
  return items;
}

Settings PlanSettings(const api::GangRequest& request, std::span<const Item> items) {
  const api::Prepress& prepress = request.prepress.value;
  Settings settings{
      .sheet = request.sheetSize,
      .gripper = prepress.gripper.Or(0),
      .bleed = prepress.bleed.Or(0),
      .marks = prepress::MarkOptionsOf(prepress),
      .duplex = request.duplex.value,
      .any_back = std::ranges::any_of(items, &Item::has_back),
      .back_offset = prepress.backOffset.value,
      .rotate = request.rotate.Or(true),
      .layout_cost = request.layoutCost.Or(50),
  };
  // When the request sets no maxLayouts, max_layouts keeps the default of Settings.
  if (request.maxLayouts.IsSet()) settings.max_layouts = request.maxLayouts.value;
  return settings;
}

}  // namespace imposer::gang

#pragma once
// A gang request as the planner takes it: the items with their trims and the
// settings with their defaults.
#include <span>
#include <vector>

#include "server/api/records.hpp"
#include "server/imposer/gang/gang_plan.hpp"
#include "server/imposer/gang/job/item_sources.hpp"

namespace imposer::gang {

// The items in request order, each measured by its PDF, or by its size when
// `sources` is empty (planOnly), when it is taken to have a back with duplex
// short: the back's gripper band is then kept, as the files would need it.
std::vector<Item> PlanItems(const api::GangRequest& request, std::span<const ItemSource> sources);

Settings PlanSettings(const api::GangRequest& request, std::span<const Item> items);

}  // namespace imposer::gang

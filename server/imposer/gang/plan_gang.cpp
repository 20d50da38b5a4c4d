#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "server/imposer/gang/cut_tree.hpp"
#include "server/imposer/gang/gang_plan.hpp"
#include "server/imposer/gang/pattern_table.hpp"
#include "server/imposer/gang/run_lengths.hpp"

namespace imposer::gang {

namespace {

constexpr double kTolerance = 1e-6;

bool Fits(api::Size trim, const Box& room) {
  return trim.width <= room.width + kTolerance && trim.height <= room.height + kTolerance;
}

base::Result<void> CheckItemsFit(std::span<const Item> items, const Settings& settings,
                                 const Space& space) {
  for (const Item& item : items) {
    if (Fits(item.trim, space.trims)) continue;
    if (settings.rotate && Fits(item.trim.Transpose(), space.trims)) continue;
    return base::Fail(fmt::format(
        "item \"{}\": trim {:.1f}x{:.1f}mm does not fit the space for trims {:.1f}x{:.1f}mm",
        item.id, item.trim.width, item.trim.height, space.trims.width, space.trims.height));
  }
  return {};
}

std::int64_t AreaBound(std::span<const Item> items, const Settings& settings, const Space& space) {
  long double area = 0;
  for (const Item& item : items)
    area += static_cast<long double>(item.quantity) * (item.trim.width + 2 * settings.bleed) *
            (item.trim.height + 2 * settings.bleed);
  const long double usable = static_cast<long double>(space.usable.width) * space.usable.height;
  return static_cast<std::int64_t>(std::ceil(area / usable - 1e-9L));
}

}  // namespace

base::Result<Plan> PlanGang(std::span<const Item> items, const Settings& settings) {
  auto space = SpaceFor(settings);
  if (!space) return base::Fail(space.error());
  if (auto fit = CheckItemsFit(items, settings, *space); !fit) return base::Fail(fit.error());

  Plan plan{.space = *space, .produced = std::vector<std::int64_t>(items.size())};
  const api::Size room{space->trims.width + space->spacing, space->trims.height + space->spacing};
  const Box sheet{0, 0, settings.sheet.width, settings.sheet.height};
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    const PatternTable table(i, item.trim, space->spacing, room, settings.rotate);
    const std::int64_t allowed =
        item.max_overs
            ? static_cast<std::int64_t>(std::floor(
                  static_cast<long double>(item.quantity) * (1 + *item.max_overs / 100) + 1e-9L))
            : kNoCap;
    const Run run = ShortestAloneRun(item.quantity, allowed, table.Count());
    const CutTree tree =
        *FirstLeaves(*table.Pattern(room.width, room.height, space->trims.x, space->trims.y),
                     static_cast<std::size_t>(run.copies));
    plan.layouts.push_back(
        {.run_length = run.sheets, .placements = PlacementsOf(tree), .cuts = CutsOf(tree, sheet)});
  }
  if (settings.max_layouts && std::cmp_greater(plan.layouts.size(), *settings.max_layouts))
    return base::Fail(
        fmt::format("no plan of at most {} layouts makes every item's quantity within its overs",
                    *settings.max_layouts));
  std::ranges::stable_sort(plan.layouts, std::greater{}, &Layout::run_length);
  for (const Layout& layout : plan.layouts) {
    plan.total_sheets += layout.run_length;
    for (const Placement& placement : layout.placements)
      plan.produced[placement.item] += layout.run_length;
  }
  plan.cost = static_cast<double>(plan.total_sheets) +
              settings.layout_cost * static_cast<double>(plan.layouts.size());
  plan.area_bound = AreaBound(items, settings, *space);
  return plan;
}

}  // namespace imposer::gang

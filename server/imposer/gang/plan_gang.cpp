/*
 * Plans a gang run from the items and settings. It derives the space for trims and rejects the
 * first item whose trim fits neither upright nor, where rotation is allowed, turned. It then
 * builds one pattern table per distinct trim size and passes the tables and each item's demand to
 * the layout search. The drafts that come back are sorted longest run first and turned into
 * layouts cut on the whole sheet, while sheets, copies made per item and cost are summed. The area
 * bound is reported beside them as a floor on the sheet count.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "server/imposer/gang/cut_tree.hpp"
#include "server/imposer/gang/gang_plan.hpp"
#include "server/imposer/gang/layout_search.hpp"
#include "server/imposer/gang/pattern_table.hpp"
#include "server/imposer/gang/run_lengths.hpp"

namespace imposer::gang {

namespace {

// Lets a trim equal to the space, give or take floating-point noise, count as fitting, so a 314 x
// 444 trim fits a 314 x 444 space.
constexpr double kTolerance = 1e-6;
// The steps all pattern tables of a plan take at most: a few tenths of a
// second, however many sizes the items have.
constexpr double kTablesWork = 1e8;

// Compares the trim upright only; callers try the transpose themselves.
bool Fits(api::Size trim, const Box& room) {
  return trim.width <= room.width + kTolerance && trim.height <= room.height + kTolerance;
}

// Items are checked in span order and only the first misfit is reported, by id and by both sizes
// in millimetres.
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

// Each item's area includes bleed on every side, summed in long double so quantities near 10^9
// cannot overflow; the 1e-9 taken off before the ceiling keeps an exact whole quotient from
// rounding up by one.
std::int64_t AreaBound(std::span<const Item> items, const Settings& settings, const Space& space) {
  long double area = 0;
  for (const Item& item : items)
    area += static_cast<long double>(item.quantity) * (item.trim.width + 2 * settings.bleed) *
            (item.trim.height + 2 * settings.bleed);
  const long double usable = static_cast<long double>(space.usable.width) * space.usable.height;
  return static_cast<std::int64_t>(std::ceil(area / usable - 1e-9L));
}

// The cap is the quantity times one plus the overs percentage, truncated and never below the
// quantity: 1234 at 5 % gives 1295.7, so 1295; overs of 0 give exactly the quantity.
Demand DemandOf(const Item& item) {
  if (!item.max_overs) return {item.quantity, kNoCap};
  const long double cap = static_cast<long double>(item.quantity) * (1 + *item.max_overs / 100);
  return {item.quantity, std::max(item.quantity, static_cast<std::int64_t>(cap + 1e-9L))};
}

// Cuts are traced against the whole sheet from its origin, not against the space for trims.
Layout LayoutOf(const Draft& draft, const Box& sheet) {
  return {.run_length = draft.run,
          .placements = PlacementsOf(draft.tree),
          .cuts = CutsOf(draft.tree, sheet)};
}

}  // namespace

base::Result<Plan> PlanGang(std::span<const Item> items, const Settings& settings) {
  auto space = SpaceFor(settings);
  if (!space) return base::Fail(space.error());
  if (auto fit = CheckItemsFit(items, settings, *space); !fit) return base::Fail(fit.error());

  // One table per trim size: a shop's items share a few sizes. Many sizes
  // share the work the tables may take.
  const api::Size room{space->trims.width + space->spacing, space->trims.height + space->spacing};
  // Keyed by the exact width and height, so sizes that differ only by floating-point noise get
  // separate tables.
  std::map<std::pair<double, double>, std::unique_ptr<PatternTable>> by_size;
  // This first pass only inserts empty entries, so the number of distinct sizes is known before
  // any table is built.
  for (const Item& item : items) by_size[{item.trim.width, item.trim.height}];
  // The plan's overall budget is split evenly across the sizes, and no table exceeds its own
  // limit; twenty sizes get at most 5e6 steps each.
  const double most_work =
      std::min(PatternTable::kMostWork, kTablesWork / static_cast<double>(by_size.size()));
  std::vector<const PatternTable*> tables;
  std::vector<Demand> demands;
  for (const Item& item : items) {
    auto& table = by_size[{item.trim.width, item.trim.height}];
    // Each table is built for the first item of its size and shared by later ones; the map owns it
    // and outlives the search that reads the raw pointers.
    if (!table)
      table = std::make_unique<PatternTable>(item.trim, space->spacing, room, settings.rotate,
                                             most_work);
    tables.push_back(table.get());
    demands.push_back(DemandOf(item));
  }
  auto drafts = SearchLayouts({.tables = tables,
                               .demands = demands,
                               .room = {space->trims.x, space->trims.y, room.width, room.height},
                               .layout_cost = settings.layout_cost,
                               .max_layouts = settings.max_layouts});
  if (!drafts) return base::Fail(drafts.error());

  // Stable, so drafts with equal runs keep the search's order and the same items always give the
  // same plan.
  std::ranges::stable_sort(*drafts, std::greater{}, &Draft::run);
  Plan plan{.space = *space, .produced = std::vector<std::int64_t>(items.size())};
  const Box sheet{0, 0, settings.sheet.width, settings.sheet.height};
  for (const Draft& draft : *drafts) {
    plan.layouts.push_back(LayoutOf(draft, sheet));
    plan.total_sheets += draft.run;
    // draft.copies is indexed like items, so each item's total is the run times its copies on that
    // layout.
    for (std::size_t i = 0; i < items.size(); ++i) plan.produced[i] += draft.run * draft.copies[i];
  }
  plan.cost = static_cast<double>(plan.total_sheets) +
              settings.layout_cost * static_cast<double>(plan.layouts.size());
  plan.area_bound = AreaBound(items, settings, *space);
  return plan;
}

}  // namespace imposer::gang

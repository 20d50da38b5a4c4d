// The gang sets kept in bench/gang/, planned: the plan's sheets, layouts,
// cost and area bound as counters beside the planning time, against the
// baseline of the same run, each item printed alone with the largest
// step-and-repeat grid the service offers for it (its cost counted as the
// items_alone counter, its time as the baseline's).
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "server/api/json_reader.hpp"
#include "server/imposer/gang/gang_plan.hpp"
#include "server/imposer/repeat/grid_choice.hpp"
#include "server/imposer/repeat/repeat_space.hpp"

namespace {

using namespace imposer;  // NOLINT: a benchmark file of one namespace's code

struct GangSet {
  std::vector<gang::Item> items;
  gang::Settings settings;
  api::Prepress prepress;  // as the set gives it, for the grid of each item alone
};

std::filesystem::path SetsFolder() {
  return std::filesystem::path(IMPOSER_SOURCE_DIR) / "bench/gang";
}

base::Result<void> ReadSize(api::json::Reader& reader, api::Size& size) {
  return reader.ReadObject([&](std::string_view key) -> base::Result<void> {
    if (key == "width") return reader.ReadNumber(size.width);
    if (key == "height") return reader.ReadNumber(size.height);
    return reader.Skip();
  });
}

base::Result<void> ReadFlag(api::json::Reader& reader, api::OptBool& flag) {
  bool value = false;
  if (auto read = reader.ReadBool(value); !read) return read;
  flag = value;
  return {};
}

base::Result<void> ReadPrepress(api::json::Reader& reader, GangSet& set) {
  return reader.ReadObject([&](std::string_view key) -> base::Result<void> {
    if (key == "bleed") {
      double bleed = 0;
      if (auto read = reader.ReadNumber(bleed); !read) return read;
      set.settings.bleed = bleed;
      set.prepress.bleed = bleed;
      return {};
    }
    if (key == "gripper") return reader.ReadNumber(set.settings.gripper);
    if (key != "marks") return reader.Skip();
    api::PrepressMarks marks;
    auto read = reader.ReadObject([&](std::string_view mark) -> base::Result<void> {
      if (mark == "crop") return ReadFlag(reader, marks.crop);
      if (mark == "registration") return ReadFlag(reader, marks.registration);
      if (mark == "slug") return ReadFlag(reader, marks.slug);
      return reader.Skip();
    });
    set.settings.marks = {.crop = marks.crop.Or(false),
                          .registration = marks.registration.Or(false),
                          .slug = marks.slug.Or(false)};
    set.prepress.marks = marks;
    return read;
  });
}

base::Result<void> ReadItem(api::json::Reader& reader, gang::Item& item) {
  return reader.ReadObject([&](std::string_view key) -> base::Result<void> {
    if (key == "id") return reader.ReadString(item.id);
    if (key == "size") return ReadSize(reader, item.trim);
    if (key == "quantity") return reader.ReadInt(item.quantity);
    if (key == "maxOvers") {
      double overs = 0;
      if (auto read = reader.ReadNumber(overs); !read) return read;
      item.max_overs = overs;
      return {};
    }
    return reader.Skip();
  });
}

// The set in `name`, a /gang request with planOnly and each item's size.
base::Result<GangSet> ReadSet(const std::string& name) {
  std::ifstream file(SetsFolder() / name);
  std::stringstream text;
  text << file.rdbuf();
  const std::string body = text.str();
  if (body.empty()) return base::Fail("no gang set " + (SetsFolder() / name).string());
  GangSet set;
  set.settings.duplex = api::DuplexAxis::Of("none");
  api::json::Reader reader(body);
  auto read = reader.ReadObject([&](std::string_view key) -> base::Result<void> {
    if (key == "sheetSize") return ReadSize(reader, set.settings.sheet);
    if (key == "prepress") return ReadPrepress(reader, set);
    if (key == "layoutCost") return reader.ReadNumber(set.settings.layout_cost);
    if (key == "rotate") return reader.ReadBool(set.settings.rotate);
    if (key != "items") return reader.Skip();
    return reader.ReadArray([&]() -> base::Result<void> {
      set.items.emplace_back();
      return ReadItem(reader, set.items.back());
    });
  });
  if (!read) return base::Fail(read.error());
  return set;
}

// The cost of printing each item alone with the largest step-and-repeat grid
// the service offers on the set's sheet with its bleed and marks.
base::Result<double> ItemsAloneCost(const GangSet& set) {
  double cost = 0;
  for (const gang::Item& item : set.items) {
    const api::Imposition imposition{.nup = 2,
                                     .pageSize = item.trim,
                                     .sheetSize = set.settings.sheet,
                                     .impositionMode = api::ImpositionMode::Of("stepAndRepeat"),
                                     .binding = api::Binding::Of("side"),
                                     .duplex = api::DuplexAxis::Of("none"),
                                     .resizeMode = api::ResizeMode::Of("usePdfSize"),
                                     .prepress = set.prepress};
    const auto grid = repeat::LargestGrid(
        repeat::SpaceFor(imposition, api::Mode::kStepAndRepeat, api::Work::kSheetwise));
    if (!grid) return base::Fail("item \"" + item.id + "\" has no step-and-repeat grid");
    const std::int64_t count = grid->grid.cols * grid->grid.rows;
    cost += static_cast<double>((item.quantity + count - 1) / count) + set.settings.layout_cost;
  }
  return cost;
}

// Baseline: each item alone on today's largest grid.
void BM_ItemsAlone(benchmark::State& state, const char* name) {
  const auto set = ReadSet(name);
  if (!set) return state.SkipWithError(set.error().text().c_str());
  for (auto _ : state) {
    auto cost = ItemsAloneCost(*set);
    if (!cost) return state.SkipWithError(cost.error().text().c_str());
    benchmark::DoNotOptimize(cost);
    state.counters["cost"] = *cost;
  }
}

// The set planned; its quantities times `scale`, to show that planning
// does not grow with them.
void BM_PlanGang(benchmark::State& state, const char* name, std::int64_t scale) {
  auto set = ReadSet(name);
  if (!set) return state.SkipWithError(set.error().text().c_str());
  for (gang::Item& item : set->items) item.quantity *= scale;
  const auto alone = ItemsAloneCost(*set);
  if (!alone) return state.SkipWithError(alone.error().text().c_str());
  for (auto _ : state) {
    auto plan = gang::PlanGang(set->items, set->settings);
    if (!plan) return state.SkipWithError(plan.error().text().c_str());
    benchmark::DoNotOptimize(plan);
    state.counters["items"] = static_cast<double>(set->items.size());
    state.counters["sheets"] = static_cast<double>(plan->total_sheets);
    state.counters["layouts"] = static_cast<double>(plan->layouts.size());
    state.counters["cost"] = plan->cost;
    state.counters["area_bound"] = static_cast<double>(plan->area_bound);
    state.counters["sheets_per_bound"] =
        static_cast<double>(plan->total_sheets) / static_cast<double>(plan->area_bound);
    state.counters["items_alone"] = *alone;
    state.counters["saving_pct"] = 100 * (1 - plan->cost / *alone);
  }
}

BENCHMARK_CAPTURE(BM_ItemsAlone, cards, "cards.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanGang, cards, "cards.json", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ItemsAlone, shop_day, "shop-day.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanGang, shop_day, "shop-day.json", 1)->Unit(benchmark::kMillisecond);
// Up to 10^9 copies an item.
BENCHMARK_CAPTURE(BM_PlanGang, shop_day_200000_times, "shop-day.json", 200'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ItemsAlone, items_500, "500-items.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanGang, items_500, "500-items.json", 1)->Unit(benchmark::kMillisecond);

}  // namespace

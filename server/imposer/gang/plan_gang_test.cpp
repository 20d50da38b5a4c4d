/*
 * Tests PlanGang end to end over fixed gangs, lone items, seeded random draws, repeated calls,
 * quantities near a billion, layout limits and trims that do not fit. Every returned plan goes
 * through the shared PlanProblems checker, which tests quantities against the overs and checks
 * that the layouts can be cut. Failures are expected only in two cases: a layout limit that cannot
 * be met, and an item too big for the space for trims. In both, the exact error text is checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "server/imposer/gang/gang_plan.hpp"
#include "testing/server/gang_checks.hpp"

namespace imposer::gang {
namespace {

using ::testing::IsEmpty;

// An 85 x 55 mm card; max_overs left empty means no cap on overs.
Item Card(std::string id, std::int64_t quantity, std::optional<double> max_overs = {}) {
  return {.id = std::move(id), .trim = {85, 55}, .quantity = quantity, .max_overs = max_overs};
}
Item Piece(std::string id, api::Size trim, std::int64_t quantity,
           std::optional<double> max_overs = {}) {
  return {.id = std::move(id), .trim = trim, .quantity = quantity, .max_overs = max_overs};
}

// No duplex; every other setting keeps its default, which includes rotation, since the tests turn
// rotation off explicitly.
Settings Sheet(api::Size sheet, double bleed) {
  return {.sheet = sheet, .bleed = bleed, .duplex = api::DuplexAxis::Of("none")};
}

// Twenty sizes from 12 x 15 mm up, far more raster points than a pattern
// table may take.
std::vector<Item> SmallPieces() {
  std::vector<Item> items;
  // Quantities start at 500 and rise by 97 a size; every third size is capped at 5 % overs and the
  // rest are uncapped.
  for (int k = 0; k < 20; ++k)
    items.push_back(Piece("small-" + std::to_string(k), {12.0 + k * 0.7, 15.0 + k * 0.3},
                          500 + 97 * k, k % 3 == 0 ? std::optional<double>(5) : std::nullopt));
  return items;
}

struct Gang {
  const char* what;
  std::vector<Item> items;
  Settings settings;
};

std::vector<Gang> Gangs() {
  // The marked sheet adds a gripper and crop, registration and slug marks, upright forbids
  // turning, and cheap makes a layout cost only 2 sheets.
  Settings marked = Sheet({450, 640}, 2);
  marked.gripper = 12;
  marked.marks = {.crop = true, .registration = true, .slug = true};
  Settings upright = Sheet({500, 707}, 3);
  upright.rotate = false;
  Settings cheap = Sheet({320, 450}, 0);
  cheap.layout_cost = 2;
  return {
      {"one card", {Card("a", 1000)}, Sheet({320, 450}, 3)},
      {"cards of several quantities",
       {Card("a", 250), Card("b", 500), Card("c", 1000), Card("d", 2500), Card("e", 5000)},
       Sheet({500, 707}, 3)},
      {"mixed sizes under marks",
       {Card("card", 1000), Piece("a6", {105, 148}, 500), Piece("dl", {99, 210}, 300),
        Piece("a5", {148, 210}, 200), Piece("sticker", {50, 50}, 2000)},
       marked},
      {"exact quantities: no overs allowed",
       {Card("a", 997, 0), Card("b", 1009, 0), Piece("c", {105, 148}, 331, 0)},
       Sheet({500, 707}, 3)},
      {"some overs allowed", {Card("a", 1234, 5), Piece("b", {99, 210}, 777, 1)}, upright},
      {"cheap layouts",
       {Card("a", 40), Piece("b", {148, 210}, 7), Piece("c", {50, 50}, 90)},
       cheap},
      {"many sizes of small pieces", SmallPieces(), Sheet({320, 450}, 1)},
      {"one copy each",
       {Card("a", 1), Piece("b", {300, 400}, 1), Piece("c", {10, 10}, 1)},
       Sheet({320, 450}, 0)},
  };
}

TEST(PlanGang, MeetsEveryQuantityWithinItsOversOnCuttableLayouts) {
  for (const Gang& gang : Gangs()) {
    SCOPED_TRACE(gang.what);
    const auto plan = PlanGang(gang.items, gang.settings);
    ASSERT_TRUE(plan) << plan.error().text();
    EXPECT_THAT(testing::PlanProblems(*plan, gang.items, gang.settings), IsEmpty());
    // The area bound is a floor, and runs must not rise from one layout to the next, as PlanGang
    // sorts them.
    EXPECT_GE(plan->total_sheets, plan->area_bound);
    for (std::size_t n = 1; n < plan->layouts.size(); ++n)
      EXPECT_GE(plan->layouts[n - 1].run_length, plan->layouts[n].run_length);
  }
}

// A lone item in a huge quantity must give a single layout holding exactly the best pattern's
// count, the same counts the pattern table tests expect.
TEST(PlanGang, LaysOneItemAloneOnItsBestGuillotinePattern) {
  struct Case {
    double bleed;
    bool rotate;
    std::size_t copies;
  };
  // An 85 x 55 card on 320 x 450 with no marks: 23 with 3 mm bleed (a grid
  // fits 21), 29 without (a grid 25); upright only, the grid.
  const Case cases[] = {{3, true, 23}, {0, true, 29}, {3, false, 21}};
  for (const Case& c : cases) {
    Settings settings = Sheet({320, 450}, c.bleed);
    settings.rotate = c.rotate;
    const std::vector<Item> items = {Card("a", 100'000)};
    const auto plan = PlanGang(items, settings);
    ASSERT_TRUE(plan) << plan.error().text();
    EXPECT_THAT(testing::PlanProblems(*plan, items, settings), IsEmpty());
    ASSERT_EQ(plan->layouts.size(), 1u);
    EXPECT_EQ(plan->layouts[0].placements.size(), c.copies) << c.bleed << " " << c.rotate;
  }
}

// Gangs drawn from a fixed seed: sizes, quantities, caps, sheets, bleed,
// marks and limits in many combinations, every plan checked.
TEST(PlanGang, DrawnGangsGiveValidPlans) {
  // A fixed seed makes every run draw the same forty gangs.
  std::mt19937 draw(20261217);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(draw);
  };
  const api::Size sheets[] = {{320, 450}, {450, 640}, {500, 707}};
  for (int n = 0; n < 40; ++n) {
    // Bleed is 0 to 3 whole millimetres, rotation is on three times in four, and the gripper is 0
    // or 10.
    Settings settings = Sheet(sheets[pick(0, 2)], pick(0, 3));
    settings.rotate = pick(0, 3) > 0;
    settings.gripper = pick(0, 1) * 10;
    settings.marks = {
        .crop = pick(0, 2) == 0, .registration = pick(0, 1) == 1, .slug = pick(0, 1) == 1};
    settings.layout_cost = pick(0, 1) ? 50 : 2;
    // A layout limit of 1 to 6 is set about one time in five.
    if (pick(0, 4) == 0) settings.max_layouts = pick(1, 6);
    std::vector<Item> items;
    for (int k = pick(1, 15); k > 0; --k) {
      const std::optional<double> overs[] = {std::nullopt, 0, 5, 20};
      items.push_back(
          Piece("item-" + std::to_string(k),
                {static_cast<double>(pick(20, 200)), static_cast<double>(pick(20, 150))},
                pick(1, 20000), overs[pick(0, 3)]));
    }
    SCOPED_TRACE(::testing::Message() << "gang " << n);
    const auto plan = PlanGang(items, settings);
    // Only a gang with a layout limit may fail, and then only with the limit's message; every
    // other gang must plan.
    if (!plan && settings.max_layouts) {
      EXPECT_THAT(plan.error().text(), ::testing::StartsWith("no plan of at most"));
      continue;
    }
    ASSERT_TRUE(plan) << plan.error().text();
    EXPECT_THAT(testing::PlanProblems(*plan, items, settings), IsEmpty());
  }
}

TEST(PlanGang, GivesTheSamePlanForTheSameItems) {
  for (const Gang& gang : Gangs()) {
    SCOPED_TRACE(gang.what);
    const auto first = PlanGang(gang.items, gang.settings);
    const auto second = PlanGang(gang.items, gang.settings);
    // Plans of the same input must match layout by layout in run, placements and cuts, as well as
    // in the totals made.
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->layouts.size(), second->layouts.size());
    for (std::size_t n = 0; n < first->layouts.size(); ++n) {
      EXPECT_EQ(first->layouts[n].run_length, second->layouts[n].run_length);
      EXPECT_EQ(first->layouts[n].placements, second->layouts[n].placements);
      EXPECT_EQ(first->layouts[n].cuts, second->layouts[n].cuts);
    }
    EXPECT_EQ(first->produced, second->produced);
  }
}

TEST(PlanGang, PlansQuantitiesOfABillion) {
  const Settings settings = Sheet({500, 707}, 3);
  // The third item allows half a percent of overs and the second none, so the plan must meet large
  // quantities almost exactly without the counts overflowing.
  const std::vector<Item> items = {Card("a", 1'000'000'000), Card("b", 999'999'937, 0),
                                   Piece("c", {105, 148}, 1'000'000'000, 0.5)};
  const auto plan = PlanGang(items, settings);
  ASSERT_TRUE(plan) << plan.error().text();
  EXPECT_THAT(testing::PlanProblems(*plan, items, settings), IsEmpty());
  // Besides being valid, the plan must stay within twice the area bound.
  EXPECT_LE(plan->total_sheets, 2 * plan->area_bound);
}

TEST(PlanGang, KeepsToTheMostLayoutsOrSaysItCannot) {
  const std::vector<Item> items = {Card("a", 1000), Card("b", 3000), Piece("c", {105, 148}, 700),
                                   Piece("d", {50, 50}, 4000)};
  // With no caps on overs, limits of 1, 2 and 3 layouts must each give a valid plan.
  for (const std::int64_t most : {1, 2, 3}) {
    Settings settings = Sheet({500, 707}, 3);
    settings.max_layouts = most;
    const auto plan = PlanGang(items, settings);
    ASSERT_TRUE(plan) << most << ": " << plan.error().text();
    EXPECT_THAT(testing::PlanProblems(*plan, items, settings), IsEmpty());
  }
  // Without overs, quantities no run length shares cannot share a layout.
  const std::vector<Item> exact = {Card("a", 997, 0), Card("b", 1009, 0)};
  Settings settings = Sheet({500, 707}, 3);
  settings.max_layouts = 1;
  const auto plan = PlanGang(exact, settings);
  ASSERT_FALSE(plan);
  // The error gives the limit and nothing about the items.
  EXPECT_EQ(plan.error().text(),
            "no plan of at most 1 layouts makes every item's quantity within its overs");
}

TEST(PlanGang, NamesAnItemThatFitsNowhere) {
  struct Case {
    api::Size trim;
    bool rotate;
    std::optional<std::string> error;
  };
  // On a 320 x 450 sheet with 3 mm bleed and no marks, the space for trims is 314 x 444, 6 mm less
  // each way.
  const Case cases[] = {
      {{330, 450},
       true,
       "item \"big\": trim 330.0x450.0mm does not fit the space for trims "
       "314.0x444.0mm"},
      {{440, 300}, true, std::nullopt},  // turned, it fits
      {{440, 300},
       false,
       "item \"big\": trim 440.0x300.0mm does not fit the space for trims "
       "314.0x444.0mm"},
      {{314, 444}, false, std::nullopt},  // exactly the space
  };
  for (const Case& c : cases) {
    Settings settings = Sheet({320, 450}, 3);
    settings.rotate = c.rotate;
    const std::vector<Item> items = {Card("small", 10), Piece("big", c.trim, 10)};
    const auto plan = PlanGang(items, settings);
    if (c.error) {
      ASSERT_FALSE(plan);
      EXPECT_EQ(plan.error().text(), *c.error);
    } else {
      ASSERT_TRUE(plan) << plan.error().text();
      EXPECT_THAT(testing::PlanProblems(*plan, items, settings), IsEmpty());
    }
  }
}

}  // namespace
}  // namespace imposer::gang

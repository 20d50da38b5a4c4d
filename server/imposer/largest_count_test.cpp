// The largest count InfoImposition answers in stepAndRepeat and cutAndStack
// is what imposing accepts: that many cells are planned in the grid answered
// and pass validation, one more is refused.
#include <gtest/gtest.h>

#include <string>

#include "server/imposer/repeat/entry_for.hpp"
#include "server/imposer/validate.hpp"
#include "testing/server/plans.hpp"

namespace imposer {
namespace {

struct Case {
  const char* what;
  const char* mode;
  api::Size page, sheet;
  api::Opt<api::Prepress> prepress;
  std::int64_t largest;  // worked out by hand, so that a wrong fit shows too
};

api::Prepress BleedAndMarks(double bleed, bool crop, bool registration = false, bool slug = false) {
  return {.bleed = bleed,
          .marks = api::PrepressMarks{.crop = crop, .registration = registration, .slug = slug}};
}

// Whether imposing `nup` cells of the case is accepted; the grid it chose.
base::Result<api::Grid> Impose(const testing::TempDir& dir, const Case& c, std::int64_t nup) {
  api::ImposeRequest request =
      testing::Request(testing::WriteSource(dir, c.page, 2), nup, c.page, "side");
  request.imposition.impositionMode.value = c.mode;
  request.imposition.sheetSize = c.sheet;
  request.imposition.prepress = c.prepress;
  auto plan = testing::PlanOf(request);
  if (!plan) return base::Fail(plan.error());
  if (auto valid = Validate(*plan); !valid) return base::Fail(valid.error());
  return plan->changes.grid.value;
}

TEST(LargestCount, ImposingAcceptsItAndRefusesOneMore) {
  const Case cases[] = {
      // Turned, 5 x 5 cards (275 x 425) beat upright 3 x 8 (255 x 440).
      {"cards", "stepAndRepeat", {85, 55}, {320, 450}, {}, 25},
      {"cards, the page turned", "stepAndRepeat", {55, 85}, {320, 450}, {}, 25},
      // 91 x 61 with the bleed: 3 x 7 upright (273 x 427), turned only 5 x 4.
      {"cards with bleed", "stepAndRepeat", {85, 55}, {320, 450}, BleedAndMarks(3, false), 21},
      // Crop marks reach 5 mm beyond the bleed on each side: 3 x 7 still fits (283 x 437), and
      // on a sheet 10 mm shorter only 3 x 6 does.
      {"cards with crop marks", "stepAndRepeat", {85, 55}, {320, 450}, BleedAndMarks(3, true), 21},
      // A sheet 15 mm shorter leaves 309.9 x 424.9 inside the marks: upright 3 x 6 and
      // turned 5 x 4 (305 x 364), where without marks 3 x 7 fits.
      {"cards with crop marks, short sheet",
       "stepAndRepeat",
       {85, 55},
       {320, 435},
       BleedAndMarks(3, true),
       20},
      // Registration targets and the slug take about 22 mm across and 28 mm down: 4 x 7
      // (244 x 637) fills 270 x 650 without them, 4 x 6 with them.
      {"cards with every mark",
       "cutAndStack",
       {55, 85},
       {270, 650},
       BleedAndMarks(3, true, true, true),
       24},
      // Turned 3 x 3 (315 x 444) beats upright 2 x 4.
      {"postcards", "cutAndStack", {148, 105}, {320, 450}, {}, 9},
      // Exactly the sheet: the block may touch its edges.
      {"exact", "stepAndRepeat", {80, 50}, {320, 450}, {}, 36},
  };
  const testing::TempDir dir;
  for (const Case& c : cases) {
    const auto info = repeat::InfoFor({.nup = 2,
                                       .impositionMode = api::ImpositionMode(c.mode),
                                       .pageSize = c.page,
                                       .sheetSize = c.sheet,
                                       .prepress = c.prepress});
    ASSERT_TRUE(info.has_value()) << c.what << ": " << info.error().text();
    const std::int64_t largest = info->largestNup.value;
    EXPECT_EQ(largest, c.largest) << c.what;
    const auto accepted = Impose(dir, c, largest);
    ASSERT_TRUE(accepted.has_value()) << c.what << ": " << accepted.error().text();
    EXPECT_EQ(*accepted, info->largestGrid.value) << c.what;
    const auto refused = Impose(dir, c, largest + 1);
    EXPECT_FALSE(refused.has_value()) << c.what << ": " << largest + 1 << " accepted";
  }
}

}  // namespace
}  // namespace imposer

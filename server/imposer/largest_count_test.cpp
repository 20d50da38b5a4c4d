// The largest count InfoImposition answers in stepAndRepeat and cutAndStack
// is what imposing accepts: that many cells are planned in the grid answered
// and pass validation, one more is refused, with the same page, sheet,
// prepress and sheet work.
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
  api::Opt<api::SheetWork> work = {};
  const char* duplex = nullptr;  // as the sheet work turns the sheet, unless given
};

api::Prepress BleedAndMarks(double bleed, bool crop, bool registration = false, bool slug = false) {
  return {.bleed = bleed,
          .marks = api::PrepressMarks{.crop = crop, .registration = registration, .slug = slug}};
}

// `prepress` with a gripper, the colour bar and a back offset.
api::Prepress Pressed(api::Prepress prepress, double gripper, bool colour_bar = false,
                      api::Opt<api::BackOffset> back = {}) {
  prepress.gripper = gripper;
  prepress.marks.value.colourBar = colour_bar;
  prepress.backOffset = back;
  return prepress;
}

// Whether imposing `nup` cells of the case is accepted; the grid it chose.
base::Result<api::Grid> Impose(const testing::TempDir& dir, const Case& c, std::int64_t nup) {
  api::ImposeRequest request =
      testing::Request(testing::WriteSource(dir, c.page, 2), nup, c.page, "side");
  request.imposition.impositionMode.value = c.mode;
  request.imposition.sheetSize = c.sheet;
  request.imposition.prepress = c.prepress;
  request.imposition.sheetWork = c.work;
  // The turn between the passes mirrors the back as the duplex does.
  if (c.work.IsSet())
    request.imposition.duplex = c.work.value == "workAndTumble" ? api::DuplexAxis::Of("short")
                                                                : api::DuplexAxis::Of("long");
  if (c.duplex) request.imposition.duplex = api::DuplexAxis(c.duplex);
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
      // Registration targets and the slug take about 22 mm across and 28 mm down in their
      // first places, where 4 x 6 fits 270 x 650; moved, the targets beside the crop marks and
      // the slug below them, 4 x 7 (244 x 637) fits.
      {"cards with every mark",
       "cutAndStack",
       {55, 85},
       {270, 650},
       BleedAndMarks(3, true, true, true),
       28},
      // 3 x 7 cards with bleed (273 x 427) leave 11.5 mm above and below on SRA3: the targets
      // and the slug go beside and below the crop marks, clear of the cards and each other.
      {"cards with every mark, SRA3",
       "stepAndRepeat",
       {85, 55},
       {320, 450},
       BleedAndMarks(3, true, true, true),
       21},
      // Worked and turned, a side has half the sheet across: 160 x 450 holds 1 x 8 cards
      // upright (85 x 440) or 2 x 5 turned (110 x 425).
      {"cards worked and turned",
       "stepAndRepeat",
       {85, 55},
       {320, 450},
       {},
       10,
       api::SheetWork::Of("workAndTurn")},
      // Tumbled, half the sheet down: 320 x 225 holds 3 x 4 upright (255 x 220) or 5 x 2
      // turned (275 x 170).
      {"postcards worked and tumbled",
       "cutAndStack",
       {85, 55},
       {320, 450},
       {},
       12,
       api::SheetWork::Of("workAndTumble")},
      {"cards with crop marks worked and turned",
       "cutAndStack",
       {85, 55},
       {450, 320},
       BleedAndMarks(3, true),
       10,
       api::SheetWork::Of("workAndTurn")},
      {"sheetwise given",
       "stepAndRepeat",
       {85, 55},
       {320, 450},
       {},
       25,
       api::SheetWork::Of("sheetwise")},
      // Turned 3 x 3 (315 x 444) beats upright 2 x 4.
      {"postcards", "cutAndStack", {148, 105}, {320, 450}, {}, 9},
      // Exactly the sheet: the block may touch its edges.
      {"exact", "stepAndRepeat", {80, 50}, {320, 450}, {}, 36},
      // A 10 mm gripper leaves 320 x 440: 3 x 7 cards with bleed (273 x 427) still fit; 25 mm
      // leaves 425, where upright 3 x 6 loses to turned 5 x 4 (305 x 364).
      {"gripper", "stepAndRepeat", {85, 55}, {320, 450}, Pressed(BleedAndMarks(3, false), 10), 21},
      {"wide gripper",
       "cutAndStack",
       {85, 55},
       {320, 450},
       Pressed(BleedAndMarks(3, false), 25),
       20},
      // Tumbled backs keep the band at the top too: 12 mm twice leaves 426.
      {"gripper, tumbled backs",
       "stepAndRepeat",
       {85, 55},
       {320, 450},
       Pressed(BleedAndMarks(3, false), 12),
       20,
       {},
       "short"},
      {"gripper, backs turned",
       "stepAndRepeat",
       {85, 55},
       {320, 450},
       Pressed(BleedAndMarks(3, false), 12),
       21,
       {},
       "long"},
      // The colour bar's 12 mm band and the crop marks leave 310 x 423: 3 x 6 or turned 5 x 4.
      {"colour bar and crop marks",
       "stepAndRepeat",
       {85, 55},
       {320, 445},
       Pressed(BleedAndMarks(3, true), 0, true),
       20},
      // The gripper, the bar, registration and the slug leave 320 x 428, first places taking
      // some 22 x 29 mm of it: 3 x 6. Moved, turned 5 x 4 (305 x 364) fits with the side
      // targets beside the cards; 3 x 7 (427 tall) leaves no room for the top and bottom ones.
      {"card with gripper, colour bar, registration and slug, SRA3",
       "stepAndRepeat",
       {85, 55},
       {320, 450},
       Pressed(BleedAndMarks(3, false, true, true), 10, true),
       20},
      // Half a millimetre of back offset across is kept on both sides: 319 wide holds 3
      // columns of 80, or 6 of 50 turned (6 x 5).
      {"back offset",
       "stepAndRepeat",
       {80, 50},
       {320, 450},
       Pressed({}, 0, false, api::BackOffset{.x = 0.5, .y = 0}),
       30},
  };
  const testing::TempDir dir;
  for (const Case& c : cases) {
    const auto info =
        repeat::InfoFor({.nup = 2,
                         .impositionMode = api::ImpositionMode(c.mode),
                         .pageSize = c.page,
                         .sheetSize = c.sheet,
                         .prepress = c.prepress,
                         .sheetWork = c.work,
                         .duplex = c.duplex ? api::Opt<api::DuplexAxis>(api::DuplexAxis(c.duplex))
                                            : api::Opt<api::DuplexAxis>{}});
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

// Worked and turned (or tumbled), a side has half the sheet: a refusal names
// that half and how many cells it holds, since the whole sheet would hold the
// side. Sheetwise the refusal is the plain one.
TEST(LargestCount, ARefusedSideNamesTheHalfSheetAndTheCellsItHolds) {
  struct Refusal {
    Case c;
    std::int64_t nup;
    std::string text;
  };
  const Refusal refusals[] = {
      {{"turned", "cutAndStack", {99, 105}, {450, 320}, {}, 0, api::SheetWork::Of("workAndTurn")},
       8,
       "imposed size must be less than sheet size. imposed:210.0x396.0, half sheet "
       "(workAndTurn):225.0x320.0mm, where 6 cells of 99.0x105.0mm fit"},
      {{"tumbled",
        "stepAndRepeat",
        {99, 105},
        {320, 450},
        BleedAndMarks(3, true),
        0,
        api::SheetWork::Of("workAndTumble")},
       8,
       "imposed size must be less than sheet size. imposed:420.0x222.0, half sheet "
       "(workAndTumble):320.0x225.0mm, where 4 cells of 105.0x111.0mm fit"},
      {{"none fits the half",
        "cutAndStack",
        {200, 300},
        {450, 320},
        {},
        0,
        api::SheetWork::Of("workAndTurn")},
       2,
       "imposed size must be less than sheet size. imposed:300.0x400.0, half sheet "
       "(workAndTurn):225.0x320.0mm, where fewer than 2 cells of 200.0x300.0mm fit"},
      {{"sheetwise", "cutAndStack", {99, 105}, {300, 200}, {}, 0},
       8,
       "imposed size must be less than sheet size. imposed:396.0x210.0, sheet:300.0x200.0mm"},
  };
  const testing::TempDir dir;
  for (const Refusal& r : refusals) {
    const auto refused = Impose(dir, r.c, r.nup);
    ASSERT_FALSE(refused.has_value()) << r.c.what;
    EXPECT_EQ(refused.error().text(), r.text) << r.c.what;
  }
}

}  // namespace
}  // namespace imposer

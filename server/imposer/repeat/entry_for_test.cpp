/*
 * Checks that catalogue modes go to the catalogue. In the repeat modes, it checks that EntryFor
 * chooses a grid and page turn in the room the bleed, marks and sheet work leave. It also checks
 * that EntryFor keeps an asked grid and refuses counts above the cap. For InfoFor, it checks that
 * the largest count and shape are added. Each test builds an imposition or info request directly,
 * then compares grids, turns, JSON or error text.
 */
#include "server/imposer/repeat/entry_for.hpp"

#include <gtest/gtest.h>

#include "server/api/codec.hpp"
#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/repeat/grid_choice.hpp"

namespace imposer::repeat {
namespace {

// The entry of an imposition as planning asks for it.
base::Result<api::ImpositionInfo> EntryOf(const api::Imposition& imposition) {
  // Mode and work come from the imposition's own fields, so the tests cannot pass values that
  // disagree with it.
  return EntryFor(imposition, api::ModeOf(imposition.impositionMode),
                  api::WorkOf(imposition.sheetWork));
}

TEST(EntryFor, TurnsThePageExactlyWhenTheShapeDoes) {
  api::Imposition imposition{.nup = 2,
                             .pageSize = {85, 55},
                             .sheetSize = {180, 120},
                             .impositionMode = api::ImpositionMode::Of("stepAndRepeat"),
                             .binding = api::Binding::Of("side")};
  // Several shapes fit 180 x 120. The chooser is expected to turn the cards into 2 x 1, a block of
  // 110 x 85.
  const auto turned = EntryOf(imposition);
  ASSERT_TRUE(turned.has_value());
  EXPECT_EQ(turned->grid, (api::Grid{2, 1}));
  EXPECT_TRUE(
      turned->IsPageTransposedOnSheet(imposition.pageSize.Orientation(), api::Binding("side")));
  // A repeat entry carries no binding constraint and an empty set of cuts and folds.
  EXPECT_FALSE(turned->bindingConstraint.IsSet());
  EXPECT_TRUE(turned->cutsAndFoldSets->empty());

  imposition.grid = api::Grid{1, 2};  // as asked, even where another shape fits
  const auto asked = EntryOf(imposition);
  // The asked 1 x 2 upright block is 85 x 110, which fits, so no turn is added.
  EXPECT_EQ(asked->grid, (api::Grid{1, 2}));
  EXPECT_FALSE(
      asked->IsPageTransposedOnSheet(imposition.pageSize.Orientation(), api::Binding("side")));

  // One cell past kMaxRepeatCells is refused. The message names both the asked count and the cap.
  imposition.nup = kMaxRepeatCells + 1;
  imposition.grid = {};
  EXPECT_EQ(EntryOf(imposition).error().text(),
            "nup 10001 of impositionMode stepAndRepeat exceeds the maximum of 10000 cells");
}

TEST(EntryFor, TheMarksTakeRoomWhenTheGridIsChosen) {
  // 12 cards of 91 x 61 with their bleed: upright 3 x 4 (273 x 244) leaves the widest margin
  // on 380 x 264, but the slug takes about 28 mm below the block and only 4 x 3 (364 x 183)
  // fits with it.
  api::Imposition imposition{.nup = 12,
                             .pageSize = {85, 55},
                             .sheetSize = {380, 264},
                             .impositionMode = api::ImpositionMode::Of("cutAndStack"),
                             .binding = api::Binding::Of("side"),
                             .prepress = api::Prepress{.bleed = 3.0}};
  EXPECT_EQ(EntryOf(imposition)->grid, (api::Grid{3, 4}));
  imposition.prepress.value.marks = api::PrepressMarks{.slug = true};
  EXPECT_EQ(EntryOf(imposition)->grid, (api::Grid{4, 3}));
}

// Worked and turned (or tumbled), front and back share the sheet: the shape
// is chosen for half of it, so that the pair fits where a shape chosen for the
// whole sheet would not.
TEST(EntryFor, ASheetWorkedAndTurnedChoosesTheShapeForHalfTheSheet) {
  struct Case {
    const char* work;
    api::Size sheet;
  };
  // workAndTurn pairs the sides across a wide 360 x 200 sheet; workAndTumble stacks them on a tall
  // 200 x 360 sheet.
  for (const Case& c : {Case{"workAndTurn", {360, 200}}, Case{"workAndTumble", {200, 360}}}) {
    SCOPED_TRACE(c.work);
    const bool across = std::string_view(c.work) == "workAndTurn";
    api::Imposition imposition{.nup = 4,
                               .pageSize = {85, 55},
                               .sheetSize = c.sheet,
                               .impositionMode = api::ImpositionMode::Of("stepAndRepeat"),
                               .binding = api::Binding::Of("side")};
    // This is the side's extent, built from the entry's grid and turn the same way imposedSize
    // builds it.
    const auto block = [&](const api::ImpositionInfo& entry) {
      const bool turned =
          entry.IsPageTransposedOnSheet(imposition.pageSize.Orientation(), api::Binding("side"));
      const api::Size cell = turned ? api::Size{55, 85} : api::Size{85, 55};
      return api::Size{cell.width * static_cast<double>(entry.grid.cols),
                       cell.height * static_cast<double>(entry.grid.rows)};
    };
    // Two sides laid along the work's axis must fit within the whole sheet.
    const auto pair_fits = [&](const api::Size& side) {
      return across ? 2 * side.width <= c.sheet.width && side.height <= c.sheet.height
                    : side.width <= c.sheet.width && 2 * side.height <= c.sheet.height;
    };
    const auto sheetwise = EntryOf(imposition);
    ASSERT_TRUE(sheetwise.has_value());
    // Guards the case itself. If the shape chosen for the whole sheet already fit twice, the
    // worked result would prove nothing.
    EXPECT_FALSE(pair_fits(block(*sheetwise))) << "the case shows nothing";
    imposition.sheetWork = api::SheetWork(c.work);
    const auto worked = EntryOf(imposition);
    ASSERT_TRUE(worked.has_value());
    // Sheet work changes the shape, never the count of cells.
    EXPECT_EQ(worked->grid.cols * worked->grid.rows, 4);
    EXPECT_TRUE(pair_fits(block(*worked))) << worked->grid.cols << " x " << worked->grid.rows;
  }
}

TEST(EntryFor, CatalogueModesLookTheCatalogueUp) {
  const api::Imposition imposition{.nup = 3, .impositionMode = api::ImpositionMode::Of("perfect")};
  // The catalogue has no nup 3 entry, so perfect mode fails with the catalogue's error instead of
  // building a repeat entry.
  EXPECT_EQ(EntryOf(imposition).error().text(), "info for nup=3 not found");
}

// A stepAndRepeat info request with no variant, duplex or sheet work; prepress is optional.
api::InfoImpositionReq Ask(std::int64_t nup, api::Size page, api::Size sheet,
                           api::Opt<api::Prepress> prepress = {}) {
  return {.nup = nup,
          .impositionMode = api::ImpositionMode::Of("stepAndRepeat"),
          .pageSize = page,
          .sheetSize = sheet,
          .prepress = prepress};
}

TEST(InfoFor, CatalogueRequestsGetTheEntryAndNothingMore) {
  for (const char* mode : {"", "booklet", "perfect"}) {
    api::InfoImpositionReq request{.nup = 4, .variantId = "x"};
    // An empty string leaves the mode unset. Each of the three requests must equal the
    // default-variant nup 4 entry as JSON, so no largest fields may appear.
    if (*mode != '\0') request.impositionMode = api::ImpositionMode(mode);
    const auto info = InfoFor(request);
    ASSERT_TRUE(info.has_value()) << mode;
    EXPECT_EQ(api::EncodeJson(*info), api::EncodeJson(*definitions::GetInfo(4, ""))) << mode;
  }
}

TEST(InfoFor, AnswersTheEntryOfNupWithTheLargestCount) {
  // Ten cards on 320 x 450 should use the 2 x 5 that /impose picks for ten. The room itself holds
  // 25 cards, turned, in 5 x 5.
  const auto info = InfoFor(Ask(10, {85, 55}, {320, 450}));
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->nup, 10);
  EXPECT_EQ(info->grid, (api::Grid{2, 5}));  // as /impose chooses 10 cells
  EXPECT_EQ(info->largestNup.value, 25);
  EXPECT_EQ(info->largestGrid.value, (api::Grid{5, 5}));
  EXPECT_TRUE(info->largestGridTurned.value);
  // The added fields must still pass the API's own validation of an entry.
  EXPECT_TRUE(api::Validate(*info).has_value());
}

TEST(InfoFor, FewerThanTwoCellsFittingIsACountOfZero) {
  struct Case {
    const char* what;
    api::InfoImpositionReq request;
  };
  // In the first row nothing fits. A 300 x 300 page fits once on 320 x 450. With a 10 mm bleed the
  // 200 x 300 page needs 220 x 320 before its crop marks, and also fits only once.
  const Case cases[] = {
      {"a page larger than the sheet", Ask(2, {500, 500}, {320, 450})},
      {"one page only", Ask(2, {300, 300}, {320, 450})},
      {"one page only once it has its bleed and marks",
       Ask(2, {200, 300}, {320, 450},
           api::Prepress{.bleed = 10.0, .marks = api::PrepressMarks{.crop = true}})},
  };
  for (const Case& c : cases) {
    const auto info = InfoFor(c.request);
    ASSERT_TRUE(info.has_value()) << c.what;
    EXPECT_EQ(info->largestNup, api::OptInt{0}) << c.what;
    EXPECT_FALSE(info->largestGrid.IsSet()) << c.what;
    EXPECT_FALSE(info->largestGridTurned.IsSet()) << c.what;
  }
  // Two of the last page fit without the bleed and marks, turned one above the other.
  EXPECT_EQ(InfoFor(Ask(2, {200, 300}, {320, 450}))->largestNup.value, 2);
}

}  // namespace
}  // namespace imposer::repeat

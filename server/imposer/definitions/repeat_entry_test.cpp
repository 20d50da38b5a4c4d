#include "server/imposer/definitions/repeat_entry.hpp"

#include <gtest/gtest.h>

#include <string>

namespace imposer::definitions {
namespace {

TEST(ChooseGrid, PicksTheFittingShapeWithTheWidestNarrowestMargin) {
  struct Case {
    std::int64_t nup;
    api::Size cell, sheet;
    GridChoice chosen;
  };
  const Case cases[] = {
      // 10 cards on SRA3 portrait: 2 x 5 upright (170 x 275) leaves 150 and 175.
      {10, {85, 55}, {320, 450}, {{2, 5}, false}},
      // 12: upright 2 x 6 (170 x 330) leaves 150 and 120, more than turned 3 x 4 (165 x 340,
      // 155 and 110) or upright 3 x 4 (255 x 220, 65 and 230).
      {12, {85, 55}, {320, 450}, {{2, 6}, false}},
      // Only the turned 2 x 1 fits a sheet 180 x 120.
      {2, {85, 55}, {180, 120}, {{2, 1}, true}},
      // A4 pages 2-up on A3: side by side upright.
      {2, {210, 297}, {420, 297}, {{2, 1}, false}},
      // Cards with 3 mm bleed all round, 21-up on SRA3: only 3 x 7 upright (273 x 427) fits.
      {21, {91, 61}, {320, 450}, {{3, 7}, false}},
      // Nothing fits: the shape that overflows least, upright before turned on a tie.
      {4, {210, 297}, {400, 400}, {{2, 2}, false}},
      {4, {210, 297}, {500, 400}, {{2, 2}, true}},
  };
  for (const auto& c : cases) {
    const GridChoice chosen = ChooseGrid(c.nup, c.cell, c.sheet);
    EXPECT_EQ(chosen, c.chosen) << c.nup << " on " << c.sheet.String() << ": got "
                                << chosen.grid.cols << "x" << chosen.grid.rows
                                << (chosen.turned ? " turned" : "");
  }
}

TEST(ChooseGrid, NoOtherShapeOfTheCellsWastesLess) {
  for (std::int64_t nup = 1; nup <= 40; ++nup) {
    for (const api::Size cell :
         {api::Size{85, 55}, api::Size{55, 85}, api::Size{148, 105}, api::Size{60, 60}}) {
      for (const api::Size sheet :
           {api::Size{320, 450}, api::Size{450, 320}, api::Size{700, 1000}, api::Size{297, 210}}) {
        const GridChoice chosen = ChooseGrid(nup, cell, sheet);
        const std::string what =
            std::to_string(nup) + " of " + cell.String() + " on " + sheet.String();
        ASSERT_EQ(chosen.grid.cols * chosen.grid.rows, nup) << what;
        bool any_fits = false;
        for (std::int64_t cols = 1; cols <= nup; ++cols) {
          if (nup % cols != 0) continue;
          for (const bool turned : {false, true}) {
            const GridChoice other{{cols, nup / cols}, turned};
            if (!Fits(other, cell, sheet)) continue;
            any_fits = true;
            EXPECT_LE(NarrowestMargin(other, cell, sheet), NarrowestMargin(chosen, cell, sheet))
                << what;
          }
        }
        EXPECT_EQ(Fits(chosen, cell, sheet), any_fits) << what;
      }
    }
  }
}

TEST(RepeatEntry, TurnsThePageExactlyWhenTheShapeDoes) {
  api::Imposition imposition{.nup = 2,
                             .pageSize = {85, 55},
                             .sheetSize = {180, 120},
                             .impositionMode = api::ImpositionMode::Of("stepAndRepeat"),
                             .binding = api::Binding::Of("side")};
  const auto turned = EntryFor(imposition);
  ASSERT_TRUE(turned.has_value());
  EXPECT_EQ(turned->grid, (api::Grid{2, 1}));
  EXPECT_TRUE(turned->IsPageTransposedOnSheet(imposition.pageSize.Orientation(), "side"));
  EXPECT_FALSE(turned->bindingConstraint.IsSet());
  EXPECT_TRUE(turned->cutsAndFoldSets->empty());

  imposition.grid = api::Grid{1, 2};  // as asked, even where another shape fits
  const auto asked = EntryFor(imposition);
  EXPECT_EQ(asked->grid, (api::Grid{1, 2}));
  EXPECT_FALSE(asked->IsPageTransposedOnSheet(imposition.pageSize.Orientation(), "side"));

  imposition.nup = kMaxRepeatCells + 1;
  imposition.grid = {};
  EXPECT_EQ(EntryFor(imposition).error().text(),
            "nup 10001 of impositionMode stepAndRepeat exceeds the maximum of 10000 cells");
}

TEST(EntryFor, CatalogueModesLookTheCatalogueUp) {
  const api::Imposition imposition{.nup = 3, .impositionMode = api::ImpositionMode::Of("perfect")};
  EXPECT_EQ(EntryFor(imposition).error().text(), "info for nup=3 not found");
}

}  // namespace
}  // namespace imposer::definitions

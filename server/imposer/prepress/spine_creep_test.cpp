// Spines of the cells from the catalogue's spreads, checked against its folds
// and against where page ordering puts the two pages of each spread; creep
// amounts and directions.
#include <gtest/gtest.h>

#include <map>

#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/ordering/ordering.hpp"
#include "server/imposer/prepress/creep.hpp"
#include "server/imposer/prepress/grid_lines.hpp"
#include "server/imposer/prepress/spine.hpp"
#include "testing/server/catalogue_entries.hpp"

namespace imposer::prepress {
namespace {

using testing::EveryEntryAndBinding;

// One-letter aliases let the expected spine tables below read as grids.
constexpr CellSide L = CellSide::kLeft;
constexpr CellSide R = CellSide::kRight;
constexpr CellSide T = CellSide::kTop;
constexpr CellSide B = CellSide::kBottom;

TEST(CellSpines, EveryCatalogueEntry) {
  // Each list runs row by row. Example: "8-up long" is B,B,T,T,B,B,T,T, so there are two columns,
  // and rows 0 and 2 face down to rows 1 and 3.
  const std::map<std::string, std::vector<CellSide>> expected = {
      {"2-up long", {B, T}},
      {"4-up long", {R, L, R, L}},
      {"4-up short", {B, B, T, T}},
      {"6-up long", {R, L, R, L, R, L}},
      {"6-up short", {R, L, R, L, R, L}},
      {"8-up long", {B, B, T, T, B, B, T, T}},
      {"8-up short", {R, L, R, L, R, L, R, L}},
      {"10-up short", {R, L, R, L, R, L, R, L, R, L}},
  };
  for (const auto& c : EveryEntryAndBinding()) {
    SCOPED_TRACE(c.Name());
    auto spines = CellSpines(c.entry, api::BindingType(c.binding));
    ASSERT_TRUE(spines) << spines.error().text();
    // Every case name the catalogue yields needs an entry here, so a new catalogue entry fails
    // this test until its spines are listed.
    ASSERT_TRUE(expected.contains(c.Name()));
    EXPECT_EQ(*spines, expected.at(c.Name()));
  }
}

// The row and column of the cell across side `side` of cell (row, col).
api::Grid::Cell Neighbour(api::Grid::Cell cell, CellSide side) {
  // No bounds check is made here: the caller checks that the neighbour lies on the grid.
  switch (side) {
    case CellSide::kLeft:
      return {cell.row, cell.col - 1};
    case CellSide::kRight:
      return {cell.row, cell.col + 1};
    case CellSide::kTop:
      return {cell.row - 1, cell.col};
    case CellSide::kBottom:
      return {cell.row + 1, cell.col};
  }
  // Reached only for a value outside the four enumerators; it returns the cell itself.
  return cell;
}

// The spine is a fold of the catalogue's finishing instructions, and the
// partner across it holds the other page of the spread: in a saddle-stitched
// booklet of P pages, pages p and P + 1 - p.
TEST(CellSpines, LieOnFoldsBetweenTheTwoPagesOfASpread) {
  for (const auto& c : EveryEntryAndBinding()) {
    SCOPED_TRACE(c.Name());
    const auto spines = CellSpines(c.entry, api::BindingType(c.binding));
    ASSERT_TRUE(spines);
    const GridLines lines = ClassifyGridLines(c.entry, api::BindingType(c.binding));
    const api::Grid& grid = c.entry.grid;
    // Portrait pages bound at the side are long-edge bound, at the top short-edge bound.
    const api::Binding binding =
        c.binding == "long" ? api::Binding::Of("side") : api::Binding::Of("top");
    // Three sheets' worth of pages, since each booklet sheet has two sides of nup cells. Example:
    // 4-up gives 24 pages.
    const std::int64_t pages = 3 * 2 * c.entry.nup;
    // Only nup and binding vary between cases: A4 pages in booklet mode, duplex none.
    const api::Imposition imposition{.nup = c.entry.nup,
                                     .pageSize = {210, 297},
                                     .impositionMode = api::ImpositionMode::Of("booklet"),
                                     .binding = binding,
                                     .duplex = api::DuplexAxis::Of("none")};
    auto slots = ordering::GetOrdering(c.entry, api::Mode::kBooklet, imposition, pages);
    // Both the result and the value it holds must be set before the list is read.
    ASSERT_TRUE(slots && *slots) << slots.error().text();
    const std::vector<api::ImposedPageOrderingInfoItem>& order = **slots;
    ASSERT_EQ(order.size(), static_cast<std::size_t>(pages));
    for (std::int64_t k = 0; k < pages; ++k) {
      // Slots run side after side, nup to a side. So k % nup is the cell on its side and k - index
      // is that side's first slot. Example: 4-up and k = 6 give index 2 on the side starting at
      // slot 4.
      const std::int64_t index = k % c.entry.nup;
      const api::Grid::Cell cell = grid.ToCell(index);
      const CellSide spine = (*spines)[static_cast<std::size_t>(index)];
      const api::Grid::Cell partner = Neighbour(cell, spine);
      // A spine pointing off the grid would index past the side; the cell index is printed on
      // failure.
      ASSERT_TRUE(partner.row >= 0 && partner.row < grid.rows && partner.col >= 0 &&
                  partner.col < grid.cols)
          << index;
      const bool across = spine == L || spine == R;
      const std::int64_t line =
          across ? std::min(cell.col, partner.col) : std::min(cell.row, partner.row);
      const auto& kinds = across ? lines.vertical : lines.horizontal;
      EXPECT_EQ(kinds[static_cast<std::size_t>(line)], LineKind::kFold) << index;
      const std::int64_t side_start = k - index;
      const auto& mine = order[static_cast<std::size_t>(k)];
      const auto& theirs =
          order[static_cast<std::size_t>(side_start + grid.ToIndex(partner.row, partner.col))];
      // A spread's two cells carry pages that add up to P + 1. Example: with P = 24, page 1 pairs
      // with 24 and page 12 with 13.
      EXPECT_EQ(mine.pageNumber + theirs.pageNumber, pages + 1) << "slot " << k;
    }
  }
}

TEST(CellSpines, FailsWhenSpreadsDoNotPairCells) {
  api::ImpositionInfo entry;
  entry.grid = {2, 2};
  // The lookup accepts this item for "long", so the failure comes from the pairing check: 2x2
  // halves neither dimension of 2x2.
  entry.gridsSpreads = std::vector<api::ImpositionInfoGridsSpreadsItem>{{{}, {2, 2}}};
  auto spines = CellSpines(entry, api::BindingType("long"));
  ASSERT_FALSE(spines);
  EXPECT_EQ(spines.error().text(), "spread grid 2x2 does not pair the cells of grid 2x2");

  // Now the only item is for short binding, so the lookup itself fails and its message passes
  // through unchanged.
  entry.gridsSpreads =
      std::vector<api::ImpositionInfoGridsSpreadsItem>{{api::BindingType::Of("short"), {1, 2}}};
  spines = CellSpines(entry, api::BindingType("long"));
  ASSERT_FALSE(spines);
  EXPECT_EQ(spines.error().text(), "could not find grid spreads for binding=long");
}

TEST(Creep, ShiftGrowsFromTheOutermostSheetToTheInnermost) {
  struct Case {
    double creep;
    int sheet, sheets;
    double shift;
  };
  // The cases fit shift = creep × sheet / (sheets − 1). Example: 1.5 mm over 4 sheets gives 0,
  // 0.5, 1, 1.5 mm. Sheet 0 gets 0 in every case here, including the single-sheet one.
  for (const Case& c : {Case{1, 0, 1, 0}, Case{1, 0, 4, 0}, Case{1.5, 1, 4, 0.5},
                        Case{1.5, 2, 4, 1}, Case{1.5, 3, 4, 1.5}, Case{2, 1, 2, 2}}) {
    SCOPED_TRACE(::testing::Message() << "sheet " << c.sheet << " of " << c.sheets);
    EXPECT_DOUBLE_EQ(CreepShift(c.creep, c.sheet, c.sheets), c.shift);
  }
}

TEST(Creep, MovesTowardsTheSpine) {
  // Offsets use y up, so a spine at the bottom moves pages by a negative y and one at the top by a
  // positive y.
  EXPECT_EQ(TowardsSpine(2, L), (Offset{-2, 0}));
  EXPECT_EQ(TowardsSpine(2, R), (Offset{2, 0}));
  EXPECT_EQ(TowardsSpine(2, T), (Offset{0, 2}));  // y up: towards row 0
  EXPECT_EQ(TowardsSpine(2, B), (Offset{0, -2}));
}

}  // namespace
}  // namespace imposer::prepress

// The two modes without a catalogue rule, step-and-repeat and cut-and-stack:
// their slot lists, and cut-and-stack checked as a print shop handles it, by
// stacking the printed sheets, cutting the stack and turning the pieces.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "server/imposer/ordering/ordering.hpp"
#include "server/imposer/ordering/slot_notation.hpp"
#include "server/imposer/repeat/entry_for.hpp"

namespace imposer::ordering {
namespace {

using notation::FormatSlots;

struct RepeatCase {
  const char* mode;
  const char* duplex;
  api::Size page;
  api::Size sheet;
  api::Opt<api::Grid> grid;  // left out: chosen for the sheet
  std::int64_t pages;
  std::string slots;
};

api::Imposition ImpositionOf(const RepeatCase& c) {
  return {.nup = c.grid.IsSet() ? c.grid.value.cols * c.grid.value.rows : 2,
          .pageSize = c.page,
          .sheetSize = c.sheet,
          .impositionMode = api::ImpositionMode(c.mode),
          .binding = api::Binding::Of("side"),
          .duplex = api::DuplexAxis(c.duplex),
          .grid = c.grid};
}

// The slot list of `imposition`, its entry made first as the services do;
// the entry with it.
base::Result<std::pair<api::ImpositionInfo, api::ImposedPageOrderingInfo>> SlotsOf(
    const api::Imposition& imposition, std::int64_t pages) {
  const api::Mode mode = api::ModeOf(imposition.impositionMode);
  auto entry = repeat::EntryFor(imposition, mode, api::WorkOf(imposition.sheetWork));
  if (!entry) return base::Fail(entry.error());
  auto slots = GetOrdering(*entry, mode, imposition, pages);
  if (!slots) return base::Fail(slots.error());
  return std::pair{std::move(*entry), std::move(*slots)};
}

std::string Ordered(const RepeatCase& c) {
  const auto ordered = SlotsOf(ImpositionOf(c), c.pages);
  if (!ordered) return "error: " + ordered.error().text();
  const auto& [entry, slots] = *ordered;
  return FormatSlots(slots.value(), entry.grid.cols, entry.nup);
}

TEST(RepeatOrdering, SlotLists) {
  const api::Size a6{105, 148};
  const api::Size sra3{320, 450};
  const api::Size card{85, 55};
  const RepeatCase cases[] = {
      // Every cell of a side is one page; an odd count leaves the last back blank.
      {"stepAndRepeat", "long", a6, sra3, api::Grid{3, 2}, 3,
       "front: 1 1 1 / 1 1 1; back: 2 2 2 / 2 2 2; front: 3 3 3 / 3 3 3; back: 4b 4b 4b / 4b 4b "
       "4b"},
      {"stepAndRepeat", "none", a6, sra3, api::Grid{1, 2}, 2, "front: 1 / 1; back: 2 / 2"},
      // A card turned into 2 x 1 cells has its backs turned the other way.
      {"stepAndRepeat", "long", card, {180, 120}, {}, 2, "front: 1 1; back: ~2 ~2"},
      // 5 records on 2 x 2 cells: two sheets, record r in cell r div 2 of sheet r mod 2.
      {"cutAndStack", "none", a6, sra3, api::Grid{2, 2}, 10,
       "front: 1 5 / 9 13b; back: 2 6 / 10 14b; front: 3 7 / 11b 15b; back: 4 8 / 12b 16b"},
      {"cutAndStack", "long", a6, sra3, api::Grid{2, 2}, 10,
       "front: 1 5 / 9 13b; back: 6 2 / 14b 10; front: 3 7 / 11b 15b; back: 8 4 / 16b 12b"},
      {"cutAndStack", "short", a6, sra3, api::Grid{2, 2}, 10,
       "front: 1 5 / 9 13b; back: 10 14b / 2 6; front: 3 7 / 11b 15b; back: 12b 16b / 4 8"},
      // One sheet: the records run through the cells; a lone front has a blank back.
      {"cutAndStack", "long", a6, sra3, api::Grid{3, 1}, 5, "front: 1 3 5; back: 6b 4 2"},
      {"cutAndStack", "long", card, {180, 120}, {}, 3, "front: 1 3; back: ~4b ~2"},
      {"cutAndStack", "long", a6, sra3, api::Grid{2, 2}, 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ordered(c), c.slots) << c.mode << " " << c.duplex << " " << c.pages;
}

TEST(RepeatOrdering, TheSlotListIsBounded) {
  RepeatCase labels{"stepAndRepeat", "none", {10, 10}, {1000, 1000}, api::Grid{100, 100}, 101};
  EXPECT_EQ(Ordered(labels), "error: slot count 1020000 exceeds the maximum of 1000000 slots");
  labels.pages = 100;
  EXPECT_EQ(static_cast<std::int64_t>(SlotsOf(ImpositionOf(labels), 100)->second.value().size()),
            1000000);
}

// The cell of the back side that lies behind front cell (row, col) once the
// sheet is turned over the duplex axis: long turns left to right, short head
// over foot; none keeps the backs where the fronts are.
std::int64_t CellBehind(const api::Grid& grid, std::int64_t row, std::int64_t col,
                        const std::string& duplex) {
  if (duplex == "long") col = grid.cols - 1 - col;
  if (duplex == "short") row = grid.rows - 1 - row;
  return row * grid.cols + col;
}

TEST(CutAndStack, StackedSheetsCutIntoPilesGiveTheDocumentInOrder) {
  const api::Grid grid{2, 4};
  const std::int64_t cells = grid.cols * grid.rows;
  for (const char* duplex : {"long", "short", "none"}) {
    for (const std::int64_t pages : {200, 199, 13, 1}) {
      const RepeatCase c{"cutAndStack", duplex, {105, 148}, {320, 450}, grid, pages};
      const api::Imposition imposition = ImpositionOf(c);
      const auto slots = SlotsOf(imposition, pages)->second.value();
      const auto sheets = static_cast<std::int64_t>(slots.size()) / cells / 2;
      ASSERT_EQ(sheets, (pages + 2 * cells - 1) / (2 * cells)) << duplex << pages;

      // Printed, the sheets lie in a stack, sheet 1 on top; cutting gives a
      // pile per cell, and the piles are laid one on another in cell order.
      // Each piece is read front, then turned over the press's axis.
      std::vector<std::int64_t> read;
      for (std::int64_t cell = 0; cell < cells; ++cell) {
        for (std::int64_t sheet = 0; sheet < sheets; ++sheet) {
          const auto& front = slots[static_cast<std::size_t>(2 * sheet * cells + cell)];
          const auto& back = slots[static_cast<std::size_t>(
              (2 * sheet + 1) * cells +
              CellBehind(grid, cell / grid.cols, cell % grid.cols, duplex))];
          EXPECT_EQ(back.pageNumber, front.pageNumber + 1)
              << duplex << " " << pages << ": sheet " << sheet << " cell " << cell;
          EXPECT_FALSE(front.isFlipped || back.isFlipped);
          for (const auto& side : {front, back}) {
            EXPECT_EQ(side.isBlank, side.pageNumber > pages);
            if (!side.isBlank) read.push_back(side.pageNumber);
            // Blanks only at the end: nothing printed follows a blank.
            else
              EXPECT_EQ(static_cast<std::int64_t>(read.size()), pages);
          }
        }
      }
      std::vector<std::int64_t> document(static_cast<std::size_t>(pages));
      for (std::int64_t page = 1; page <= pages; ++page)
        document[static_cast<std::size_t>(page - 1)] = page;
      EXPECT_EQ(read, document) << duplex << " " << pages;
    }
  }
}

TEST(StepAndRepeat, EveryBackCopyIsItsFrontsOtherSide) {
  const api::Grid grid{3, 4};
  for (const char* duplex : {"long", "short", "none"}) {
    const RepeatCase c{"stepAndRepeat", duplex, {85, 55}, {320, 450}, grid, 6};
    const api::Imposition imposition = ImpositionOf(c);
    const auto slots = SlotsOf(imposition, 6)->second.value();
    ASSERT_EQ(slots.size(), 6u * 12);
    for (std::int64_t sheet = 0; sheet < 3; ++sheet)
      for (std::int64_t cell = 0; cell < 12; ++cell) {
        const auto& front = slots[static_cast<std::size_t>(2 * sheet * 12 + cell)];
        const auto& back = slots[static_cast<std::size_t>(
            (2 * sheet + 1) * 12 + CellBehind(grid, cell / 3, cell % 3, duplex))];
        EXPECT_EQ(front.pageNumber, 2 * sheet + 1);
        EXPECT_EQ(back.pageNumber, 2 * sheet + 2);
      }
  }
}

}  // namespace
}  // namespace imposer::ordering

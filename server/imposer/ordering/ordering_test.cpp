/*
 * Tests the ordering pieces from the smallest up: sheet side counting, spread page pairs, and the
 * spread sequence with its turns. Then come whole slot lists from GetOrdering, written in the slot
 * notation. OrderingOf looks up the catalogue entry for nup before ordering, and Ordered formats
 * the result with that entry's column count, so each case reads as rows per side. The last tests
 * check the edges: no pages, negative and oversized counts, and that each page number appears
 * exactly once, with blanks past the last page.
 */
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/ordering/ordering.hpp"
#include "server/imposer/ordering/slot_notation.hpp"
#include "server/imposer/ordering/spreads.hpp"
#include "server/imposer/ordering/steps.hpp"

namespace imposer::ordering {
namespace {

using notation::FormatSlots;

TEST(SheetSides, TwoSidesPerSheetRoundedUp) {
  struct Case {
    std::int64_t pages, nup, sides;
  };
  // Sides come two per sheet, and a sheet holds 2*nup pages. So 9 pages at nup 4 need two sheets
  // and 4 sides, and any count of zero or less gives none.
  const Case cases[] = {
      {0, 4, 0},  {1, 4, 2},  {8, 4, 2},  {9, 4, 4},  {16, 4, 4},   {17, 8, 4},
      {-1, 4, 0}, {-7, 4, 0}, {-8, 4, 0}, {-9, 4, 0}, {-100, 2, 0}, {kMaxPageCount, 10, 10000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SheetSideCount(c.pages, c.nup), c.sides) << c.pages << " pages, nup " << c.nup;
}

TEST(PagePairs, OddSpreadsPutTheCounterpartFirst) {
  // Page p pairs with its counterpart n+1-p. For 8 pages, 1 pairs with 8 and 4 with 5. For odd p
  // the counterpart comes first, in `a`.
  EXPECT_EQ(SpreadPages(1, 8).a, 8);
  EXPECT_EQ(SpreadPages(1, 8).b, 1);
  EXPECT_EQ(SpreadPages(2, 8).a, 2);
  EXPECT_EQ(SpreadPages(2, 8).b, 7);
  EXPECT_EQ(SpreadPages(4, 8).a, 4);
  EXPECT_EQ(SpreadPages(4, 8).b, 5);
}

struct SpreadsFixture : ::testing::Test {
  api::ImpositionInfo four = definitions::GetInfo(4, "").value();
  api::PageOrderingRule Rule() {
    // The booklet rule for long binding. The check that its length fits 4 cells runs on every
    // call.
    auto rule =
        definitions::GetImpRule(four, api::ImpositionMode("booklet"), api::BindingType("long"))
            .value();
    EXPECT_TRUE(rule.ValidateLen(4).has_value());
    return rule;
  }
};

TEST_F(SpreadsFixture, NumbersFollowTheMirroringAndTurnsStayWithThePosition) {
  // With 8 pages and no duplex, the second pair of entries keeps the order of the first. A short
  // duplex axis swaps the second pair to 4 before 2, while the turns stay with the positions.
  const api::Grid spread_grid{1, 2};
  EXPECT_EQ(SpreadsAll(four, spread_grid, Rule(), api::DuplexAxis("none"), 8).value(),
            (std::vector<SeqFlip>{{1, false}, {3, true}, {2, false}, {4, true}}));
  EXPECT_EQ(SpreadsAll(four, spread_grid, Rule(), api::DuplexAxis("short"), 8).value(),
            (std::vector<SeqFlip>{{1, false}, {3, true}, {4, false}, {2, true}}));
  // 16 pages give twice the entries of 8, and 0 pages give none.
  EXPECT_EQ(SpreadsAll(four, spread_grid, Rule(), api::DuplexAxis("none"), 16)->size(), 8u);
  EXPECT_TRUE(SpreadsAll(four, spread_grid, Rule(), api::DuplexAxis("none"), 0)->empty());
}

TEST_F(SpreadsFixture, ExplicitSequenceIsOffsetPerSide) {
  // With seqKind and flips cleared, only the explicit sequence {2, 1} drives the order. The
  // expected list shows it offset to 3,2, then 6,5 and 7,6, with no entry turned.
  api::PageOrderingRule rule = Rule();
  rule.seqKind.Reset();
  rule.seq = std::vector<std::int64_t>{2, 1};
  rule.flips.reset();
  EXPECT_EQ(SpreadsAll(four, {1, 2}, rule, api::DuplexAxis("none"), 16).value(),
            (std::vector<SeqFlip>{{2, false},
                                  {1, false},
                                  {3, false},
                                  {2, false},
                                  {6, false},
                                  {5, false},
                                  {7, false},
                                  {6, false}}));
}

TEST_F(SpreadsFixture, OnlyOrderedSequencesAreSupported) {
  api::PageOrderingRule rule = Rule();
  // workAndTurn is refused, and its name appears in the error.
  rule.seqKind = api::PageOrderingRuleSeqType("workAndTurn");
  const auto spreads = SpreadsAll(four, {1, 2}, rule, api::DuplexAxis("none"), 8);
  ASSERT_FALSE(spreads.has_value());
  EXPECT_EQ(spreads.error().text(), "seqKind not supported workAndTurn");
}

// The slot list of the catalogue's nup entry for pages of `orientation`
// (A4 either way), looked up first as the services do.
base::Result<api::ImposedPageOrderingInfo> OrderingOf(std::int64_t nup, const char* orientation,
                                                      const char* binding, const char* mode,
                                                      const char* duplex, std::int64_t pages) {
  // A lookup error passes through unchanged, so it shows in Ordered's string as that error.
  const auto entry = definitions::GetInfo(nup, "");
  if (!entry) return base::Fail(entry.error());
  const api::Size a4{210, 297};
  // Landscape is A4 transposed, 297 x 210, from which GetOrdering reads the page orientation.
  const api::Imposition imposition{
      .nup = nup,
      .pageSize = std::string_view(orientation) == "landscape" ? a4.Transpose() : a4,
      .impositionMode = api::ImpositionMode(mode),
      .binding = api::Binding(binding),
      .duplex = api::DuplexAxis(duplex),
  };
  return GetOrdering(*entry, api::ModeOf(imposition.impositionMode), imposition, pages);
}

// Arguments of GetOrdering, with the slots expected.
struct OrderingCase {
  std::int64_t nup;
  const char* orientation;
  const char* binding;
  const char* mode;
  const char* duplex;
  std::int64_t pages;
  std::string slots;
};

// Errors become a string too, so a failing case compares as text against the expected notation.
std::string Ordered(const OrderingCase& c) {
  const auto slots = OrderingOf(c.nup, c.orientation, c.binding, c.mode, c.duplex, c.pages);
  if (!slots) return "error: " + slots.error().text();
  // The column count splits each side into rows for FormatSlots. In the expected strings `~` marks
  // a turned slot and `b` a blank one.
  const std::int64_t cols = definitions::GetInfo(c.nup, "")->grid.cols;
  return FormatSlots(slots->value(), cols, c.nup);
}

TEST(GetOrdering, SlotLists) {
  // 9 pages in a 4-up booklet need two sheets and 16 slots, and pages 10 to 16 show as blank.
  const OrderingCase cases[] = {
      // Every slot but the one of page 1 is blank, and keeps the page number it would carry.
      {4, "portrait", "side", "booklet", "none", 1, "front: 8b 1 / ~3b ~6b; back: 2b 7b / ~5b ~4b"},
      {4, "portrait", "side", "booklet", "none", 8, "front: 8 1 / ~3 ~6; back: 2 7 / ~5 ~4"},
      {4, "portrait", "side", "booklet", "none", 9,
       "front: 16b 1 / ~3 ~14b; back: 2 15b / ~13b ~4; front: 12b 5 / ~7 ~10b; back: 6 11b / ~9 "
       "~8"},
      // Back sides of page placement are mirrored only by a duplex axis.
      {4, "portrait", "side", "perfect", "none", 8, "front: 1 3 / 5 7; back: 2 4 / 6 8"},
      {4, "portrait", "side", "perfect", "short", 8, "front: 1 3 / 5 7; back: 6 8 / 2 4"},
      // Pages lying across the sheet are turned on back sides.
      {4, "landscape", "side", "perfect", "none", 8, "front: 1 3 / 5 7; back: ~2 ~4 / ~6 ~8"},
      // A landscape page bound at the side is short bound: spreads one above the other,
      // untransposed.
      {8, "landscape", "side", "booklet", "none", 16,
       "front: 16 1 / 14 3 / 12 5 / 10 7; back: 2 15 / 4 13 / 6 11 / 8 9"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ordered(c), c.slots) << c.nup << " " << c.orientation << " " << c.binding << " "
                                   << c.mode << " " << c.duplex << " " << c.pages;
}

TEST(GetOrdering, NoPagesGiveAPresentEmptyList) {
  // Zero pages give a successful result holding an empty list, not an absent one. The second check
  // is on the list's own presence.
  const auto slots = OrderingOf(4, "portrait", "side", "booklet", "none", 0);
  ASSERT_TRUE(slots.has_value());
  ASSERT_TRUE(slots->has_value());
  EXPECT_TRUE((*slots)->empty());
}

TEST(GetOrdering, NegativeCountsGiveAnEmptyList) {
  for (const char* mode : {"booklet", "perfect"}) {
    for (std::int64_t pages :
         {std::int64_t{-1}, std::int64_t{-7}, std::int64_t{-8}, std::int64_t{-9},
          std::int64_t{-kMaxPageCount - 1}, std::numeric_limits<std::int64_t>::min()}) {
      // Every negative count, down to the lowest int64, gives an empty list rather than an error.
      const auto slots = OrderingOf(4, "portrait", "side", mode, "none", pages);
      ASSERT_TRUE(slots.has_value()) << mode << " " << pages;
      ASSERT_TRUE(slots->has_value());
      EXPECT_TRUE((*slots)->empty()) << mode << " " << pages;
    }
  }
}

TEST(GetOrdering, ThePageCountIsBounded) {
  for (const char* mode : {"booklet", "perfect"}) {
    // Exactly kMaxPageCount is allowed. At nup 4 that is 12500 sheets of 8 slots, one slot per
    // page.
    const auto largest = OrderingOf(4, "portrait", "side", mode, "long", kMaxPageCount);
    ASSERT_TRUE(largest.has_value()) << mode;
    EXPECT_EQ((*largest)->size(), static_cast<std::size_t>(kMaxPageCount));

    // One page over the limit and the largest int64 both fail, with the count in the message.
    for (std::int64_t pages : {kMaxPageCount + 1, std::numeric_limits<std::int64_t>::max()}) {
      const auto over = OrderingOf(4, "portrait", "side", mode, "long", pages);
      ASSERT_FALSE(over.has_value()) << mode << " " << pages;
      EXPECT_EQ(over.error().text(),
                "page count " + std::to_string(pages) + " exceeds the maximum of 100000 pages");
    }
  }
}

TEST(GetOrdering, EveryPageAppearsOnceAndBlanksFillTheRest) {
  for (std::int64_t nup : {2, 4, 6, 8, 10}) {
    for (const char* mode : {"booklet", "perfect"}) {
      for (std::int64_t pages : {1, 7, 8, 13, 40, 41}) {
        const auto slots =
            OrderingOf(nup, "portrait", "side", mode, "short", pages).value().value();
        // Counts round up to whole sheets of 2*nup pages. Example: 41 pages at nup 10 need 3
        // sheets and 60 slots.
        const std::int64_t sheets = (pages + 2 * nup - 1) / (2 * nup);
        ASSERT_EQ(static_cast<std::int64_t>(slots.size()), sheets * 2 * nup)
            << nup << mode << pages;
        // Indexed by page number from 1. The checks below keep every number within the slot count.
        std::vector<int> seen(slots.size() + 1, 0);
        for (const auto& slot : slots) {
          ASSERT_GE(slot.pageNumber, 1);
          ASSERT_LE(slot.pageNumber, static_cast<std::int64_t>(slots.size()));
          ++seen[slot.pageNumber];
          EXPECT_EQ(slot.isBlank, slot.pageNumber > pages);
        }
        // Every number from 1 to the slot count appears exactly once, blanks included.
        for (std::size_t page = 1; page < seen.size(); ++page)
          EXPECT_EQ(seen[page], 1) << nup << mode << pages;
      }
    }
  }
}

}  // namespace
}  // namespace imposer::ordering

// Grid lines read from every catalogue entry and from small hand-made entries.
#include "server/imposer/prepress/grid_lines.hpp"

#include <gtest/gtest.h>

#include "server/imposer/definitions/lookup.hpp"

namespace imposer::prepress {
namespace {

// Short names keep each case's expected line table on one row.
constexpr LineKind C = LineKind::kCut;
constexpr LineKind F = LineKind::kFold;

TEST(NamesLine, EveryNthExceptEveryMth) {
  struct Case {
    std::int64_t after, except_after;
    // lines_1_to_6[k] holds the expected answer for line k + 1, since NamesLine counts lines from
    // 1.
    std::vector<bool> lines_1_to_6;
  };
  for (const Case& c : {
           Case{0, 0, {true, true, true, true, true, true}},
           Case{0, 2, {true, false, true, false, true, false}},
           Case{2, 0, {false, true, false, true, false, true}},
           Case{2, 4, {false, true, false, false, false, true}},
           Case{3, 0, {false, false, true, false, false, true}},
           Case{-1, 0, {false, false, false, false, false, false}},
           Case{0, -2, {false, false, false, false, false, false}},
       }) {
    SCOPED_TRACE(::testing::Message() << c.after << " except " << c.except_after);
    for (std::int64_t line = 1; line <= 6; ++line)
      EXPECT_EQ(NamesLine(c.after, c.except_after, line), c.lines_1_to_6[line - 1]) << line;
  }
}

TEST(ClassifyGridLines, EveryCatalogueEntryAndBindingType) {
  struct Case {
    std::int64_t nup;
    const char* binding;
    std::vector<LineKind> horizontal, vertical;
  };
  for (const Case& c : {
           // Each case reads the catalogue entry for that nup. The expected sizes give its grid:
           // {F}, {} is one column of two rows, folded between them.
           Case{2, "long", {F}, {}},
           Case{2, "short", {F}, {}},
           Case{4, "long", {C}, {F}},
           Case{4, "short", {F}, {C}},
           Case{6, "long", {C, C}, {F}},
           Case{6, "short", {C, C}, {F}},
           Case{8, "long", {F, C, F}, {C}},
           Case{8, "short", {C, C, C}, {F}},
           Case{10, "long", {C, C, C, C}, {F}},
           Case{10, "short", {C, C, C, C}, {F}},
       }) {
    SCOPED_TRACE(::testing::Message() << c.nup << "-up " << c.binding);
    auto entry = definitions::GetInfo(c.nup, "");
    ASSERT_TRUE(entry) << entry.error().text();
    const GridLines lines = ClassifyGridLines(*entry, api::BindingType(c.binding));
    // The result carries the entry's grid unchanged alongside its lines.
    EXPECT_EQ(lines.grid, entry->grid);
    EXPECT_EQ(lines.horizontal, c.horizontal);
    EXPECT_EQ(lines.vertical, c.vertical);
  }
}

// A 3 x 4 entry whose instructions only a hand-made table can hold.
api::ImpositionInfo Entry(std::vector<api::CutFoldSet> sets) {
  api::ImpositionInfo entry;
  // Three columns and four rows, as the expected three horizontal and two vertical lines in each
  // case show.
  entry.grid = {3, 4};
  entry.cutsAndFoldSets = std::move(sets);
  return entry;
}

api::CutFold Step(api::SheetSplit::Literal kind, api::Direction::Literal direction,
                  std::int64_t after) {
  // One instruction of `kind` along `direction`, naming lines by `after` as NamesLine reads it.
  return {api::SheetSplit::Of(kind), api::Direction::Of(direction), after, 0};
}

TEST(ClassifyGridLines, SetSelectionPrecedenceAndUnnamedLines) {
  const api::CutFoldSet long_only{api::BindingType::Of("long"),
                                  std::vector<api::CutFold>{Step("fold", "vertical", 0)}};
  // With no binding type, this set matches any binding.
  const api::CutFoldSet overlapping{
      {}, std::vector<api::CutFold>{Step("fold", "horizontal", 2), Step("cut", "horizontal", 0)}};
  struct Case {
    const char* name;
    std::vector<api::CutFoldSet> sets;
    const char* binding;
    std::vector<LineKind> horizontal, vertical;
  };
  for (const Case& c : {
           // A binding no set matches, like an empty set list, leaves every line a cut.
           Case{"no set for the binding: all cuts", {long_only}, "short", {C, C, C}, {C, C}},
           Case{"the set for the binding", {long_only}, "long", {C, C, C}, {F, F}},
           Case{"first matching set", {overlapping, long_only}, "long", {C, F, C}, {C, C}},
           Case{"no sets at all", {}, "long", {C, C, C}, {C, C}},
       }) {
    SCOPED_TRACE(c.name);
    const GridLines lines = ClassifyGridLines(Entry(c.sets), api::BindingType(c.binding));
    EXPECT_EQ(lines.horizontal, c.horizontal);
    EXPECT_EQ(lines.vertical, c.vertical);
  }
}

}  // namespace
}  // namespace imposer::prepress

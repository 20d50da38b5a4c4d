// The catalogue against its tables, written here in a compact text form:
// a binding type of "*" means the item applies to every binding type, flips
// "-" means the rule carries none.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "server/api/codec.hpp"
#include "server/imposer/definitions/catalogue.hpp"
#include "server/imposer/definitions/lookup.hpp"

namespace imposer::definitions {
namespace {

// An unset binding type prints as "*", matching the tables below.
std::string BindingText(const api::OptBindingType& type) {
  return type.IsSet() ? type.value.value : "*";
}
// Columns come first: a grid of 1 column and 2 rows prints "1x2".
std::string GridText(const api::Grid& grid) { return fmt::format("{}x{}", grid.cols, grid.rows); }

// Produces one "binding grid" string per spread item, in catalogue order.
std::vector<std::string> SpreadsText(const api::ImpositionInfo& info) {
  std::vector<std::string> out;
  for (const auto& item : info.gridsSpreads.value())
    out.push_back(BindingText(item.bindingType) + " " + GridText(item.grid));
  return out;
}

// Produces "mode binding kind flips", with flips as a bracketed comma list such as "[false,true]",
// or "-" when unset.
std::vector<std::string> RulesText(const api::ImpositionInfo& info) {
  std::vector<std::string> out;
  for (const auto& set : info.pageOrderingRuleSets.value()) {
    const api::PageOrderingRule& rule = set.pageOrderingRule;
    const std::string flips = rule.flips ? fmt::format("[{}]", fmt::join(*rule.flips, ",")) : "-";
    out.push_back(fmt::format("{} {} {} {}", set.impositionMode.value, BindingText(set.bindingType),
                              rule.kind.value, flips));
  }
  return out;
}

// Produces one line per binding, its steps written as "kind direction after except" and joined by
// "; ".
std::vector<std::string> FinishingText(const api::ImpositionInfo& info) {
  std::vector<std::string> out;
  for (const auto& set : info.cutsAndFoldSets.value()) {
    std::vector<std::string> steps;
    for (const auto& step : set.cutsAndFolds.value())
      steps.push_back(fmt::format("{} {} {} {}", step.kind.value, step.direction.value,
                                  step.afterGridNum, step.exceptAfterGridNum));
    out.push_back(BindingText(set.bindingType) + ": " + fmt::format("{}", fmt::join(steps, "; ")));
  }
  return out;
}

// Holds one catalogue entry in the text form of the helpers above, so a mismatch shows as readable
// strings.
struct EntryCase {
  std::int64_t nup;
  std::string grid;
  std::string transposed_when;
  bool square_ish;
  bool landscape_default;
  std::string binding_constraint;  // "*" when absent
  std::vector<std::string> spreads;
  std::vector<std::string> rules;
  std::vector<std::string> finishing;
};

const EntryCase kEntries[] = {
    {2,
     "1x2",
     "sidefold",
     false,
     false,
     "long",
     {"* 1x1"},
     {"booklet * spread [false]", "perfect * page -"},
     {"*: fold horizontal 0 0"}},
    {4,
     "2x2",
     "landscape",
     false,
     false,
     "*",
     {"long 1x2", "short 2x1"},
     {"booklet * spread [false,true]", "perfect * page -"},
     {"long: cut horizontal 0 0; fold vertical 0 0",
      "short: fold horizontal 0 0; cut vertical 0 0"}},
    {6,
     "2x3",
     "topfold",
     true,
     false,
     "*",
     {"* 1x3"},
     {"booklet * spread -", "perfect * page -"},
     {"*: cut horizontal 0 0; fold vertical 0 0"}},
    {8,
     "2x4",
     "portrait",
     false,
     false,
     "*",
     {"long 2x2", "short 1x4"},
     {"booklet long spread [false,true,false,true]", "booklet short spread -", "perfect * page -"},
     {"long: fold horizontal 0 2; cut horizontal 2 0; cut vertical 0 0",
      "short: cut horizontal 0 0; fold vertical 0 0"}},
    {10,
     "2x5",
     "portrait",
     false,
     true,
     "short",
     {"* 1x5"},
     {"booklet * spread -", "perfect * page -"},
     {"*: cut horizontal 0 0; fold vertical 0 0"}},
};

// std::map iterates keys in ascending order, so the key list must match in order as well as
// content. Each key must also hold exactly one entry.
TEST(Catalogue, HoldsExactlyTheFiveEntries) {
  std::vector<std::int64_t> counts;
  for (const auto& [nup, entries] : Catalogue()) {
    counts.push_back(nup);
    EXPECT_EQ(entries.size(), 1u) << "nup " << nup;
  }
  EXPECT_EQ(counts, (std::vector<std::int64_t>{2, 4, 6, 8, 10}));
}

TEST(Catalogue, EntriesMatchTheirTables) {
  for (const EntryCase& want : kEntries) {
    SCOPED_TRACE(fmt::format("nup {}", want.nup));
    // at() throws for a missing n-up count, which fails the test with that exception.
    const api::ImpositionInfo& info = Catalogue().at(want.nup).front();
    EXPECT_EQ(info.nup, want.nup);
    EXPECT_EQ(info.variantId, "");
    EXPECT_EQ(GridText(info.grid), want.grid);
    // Checked apart from the tables: the grid's cells must equal the n-up count.
    EXPECT_EQ(info.grid.cols * info.grid.rows, info.nup);
    EXPECT_EQ(info.pageTransposedOnSheetWhen.value, want.transposed_when);
    EXPECT_EQ(info.isSquareIsh, want.square_ish);
    EXPECT_EQ(info.isLandscapeOrientationDefault, want.landscape_default);
    EXPECT_EQ(BindingText(info.bindingConstraint), want.binding_constraint);
    EXPECT_EQ(SpreadsText(info), want.spreads);
    EXPECT_EQ(RulesText(info), want.rules);
    EXPECT_EQ(FinishingText(info), want.finishing);
    // ASSERT stops this entry before the dereference below when the sets are unset.
    ASSERT_TRUE(info.examplePageOrderingInfoSets.has_value());
    EXPECT_TRUE(info.examplePageOrderingInfoSets->empty());
  }
}

// Page ordering relies on these: every rule is "ordered" with a present empty
// sequence, and flips, when given, cover the whole sequence it will get.
TEST(Catalogue, RulesAreOrderedAndTheirFlipsCoverTheSequence) {
  for (const auto& [nup, entries] : Catalogue()) {
    for (const auto& set : entries.front().pageOrderingRuleSets.value()) {
      SCOPED_TRACE(fmt::format("nup {} {}", nup, set.impositionMode.value));
      // The rule is a copy because ValidateLen is called on it before its flips are compared with
      // its sequence; the catalogue entry stays untouched.
      api::PageOrderingRule rule = set.pageOrderingRule;
      EXPECT_EQ(rule.seqKind,
                api::OptPageOrderingRuleSeqType(api::PageOrderingRuleSeqType("ordered")));
      ASSERT_TRUE(rule.seq.has_value());
      EXPECT_TRUE(rule.seq->empty());
      ASSERT_TRUE(rule.ValidateLen(nup).has_value());
      if (rule.flips) {
        EXPECT_EQ(rule.flips->size(), rule.seq->size());
      }
      // The spread grid must split the page grid into pairs of cells.
      if (rule.kind == "spread") {
        // Both binding types must find a spread grid with half the n-up count in cells. For
        // example, eight-up gives 2x2 for long and 1x4 for short, 4 cells each.
        for (const char* type : {"long", "short"}) {
          const auto spreads = GetGridSpreads(entries.front(), api::BindingType(type));
          ASSERT_TRUE(spreads.has_value());
          EXPECT_EQ(spreads->cols * spreads->rows * 2, nup);
        }
      }
    }
  }
}

// InfoImposition answers with an entry only if it passes the response checks.
TEST(Catalogue, EveryEntryPassesTheResponseChecks) {
  for (const auto& [nup, entries] : Catalogue()) {
    // gtest evaluates the streamed message only on failure, so error() is read only when the check
    // has failed.
    const auto checked = api::Validate(entries.front());
    EXPECT_TRUE(checked.has_value()) << "nup " << nup << ": " << checked.error().text();
  }
}

}  // namespace
}  // namespace imposer::definitions

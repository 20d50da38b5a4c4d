/*
 * Checks the lookups against the built catalogue and against small hand-made tables. It covers the
 * single-entry shortcut, exact variant matching, first-match selection of rules and grids by
 * binding type, and the exact failure texts.
 */
#include <string>

#include <gtest/gtest.h>

#include "server/imposer/definitions/lookup.hpp"

namespace imposer::definitions {
namespace {

TEST(GetInfo, ASingleEntryIsReturnedWhateverTheVariant) {
  // An empty, an ordinary and a non-ASCII variant all reach the one 4-up entry, since a lone entry
  // ignores the variant.
  for (const char* variant : {"", "anything", "Ü"}) {
    const auto info = GetInfo(4, variant);
    ASSERT_TRUE(info.has_value()) << variant;
    EXPECT_EQ(info->nup, 4);
    EXPECT_EQ(info->grid, (api::Grid{2, 2}));
  }
}

TEST(GetInfo, UnknownCountsFail) {
  // None of these counts is a key of the catalogue, zero and the negative one included. The
  // expected text is built with std::to_string to match the fmt output.
  for (std::int64_t nup : {3, 12, 0, -4}) {
    const auto info = GetInfo(nup, "");
    ASSERT_FALSE(info.has_value()) << nup;
    EXPECT_EQ(info.error().text(), "info for nup=" + std::to_string(nup) + " not found");
  }
}

TEST(GetInfo, SeveralVariantsAreMatchedByteForByte) {
  api::ImpositionInfo a, b;
  a.variantId = "a";
  a.isSquareIsh = false;
  b.variantId = "b";
  b.isSquareIsh = true;
  // Two entries under key 4 keep FindInfo off the single-entry path, so the variant must match.
  const CatalogueTable table{{4, {a, b}}};

  const auto found = FindInfo(table, 4, "b");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->variantId, "b");
  EXPECT_TRUE(found->isSquareIsh);

  const auto missing = FindInfo(table, 4, "B");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().text(), "info for nup=4, variant=B not found");
}

// For 8-up booklets the long and short binding types reach different sets, one with alternating
// flips and one with none. Perfect mode gives a page rule for both.
TEST(GetImpRule, PicksTheFirstSetForModeAndBindingType) {
  const auto eight = GetInfo(8, "").value();
  const auto long_booklet =
      GetImpRule(eight, api::ImpositionMode("booklet"), api::BindingType("long"));
  ASSERT_TRUE(long_booklet.has_value());
  EXPECT_EQ(long_booklet->kind.value, "spread");
  EXPECT_EQ(long_booklet->flips, (std::vector<bool>{false, true, false, true}));

  const auto short_booklet =
      GetImpRule(eight, api::ImpositionMode("booklet"), api::BindingType("short"));
  ASSERT_TRUE(short_booklet.has_value());
  EXPECT_EQ(short_booklet->kind.value, "spread");
  EXPECT_FALSE(short_booklet->flips.has_value());

  for (const char* type : {"long", "short"}) {
    const auto perfect = GetImpRule(eight, api::ImpositionMode("perfect"), api::BindingType(type));
    ASSERT_TRUE(perfect.has_value());
    EXPECT_EQ(perfect->kind.value, "page");
  }
}

TEST(GetImpRule, UnknownModeFailsNamingTheMode) {
  const auto rule =
      GetImpRule(GetInfo(4, "").value(), api::ImpositionMode("saddle"), api::BindingType("long"));
  ASSERT_FALSE(rule.has_value());
  EXPECT_EQ(rule.error().text(), "could not find ordering rule for mode=saddle");
}

// ValidateLen on the returned rule leaves its seq as {1, 3}, while a fresh lookup and the
// catalogue entry itself must still show an empty seq.
TEST(GetImpRule, ChangingTheReturnedRuleLeavesTheCatalogueAlone) {
  const auto info = GetInfo(4, "").value();
  auto rule = GetImpRule(info, api::ImpositionMode("booklet"), api::BindingType("long")).value();
  ASSERT_TRUE(rule.ValidateLen(4).has_value());
  EXPECT_EQ(rule.seq, (std::vector<std::int64_t>{1, 3}));

  EXPECT_EQ(
      GetImpRule(GetInfo(4, "").value(), api::ImpositionMode("booklet"), api::BindingType("long"))
          ->seq,
      std::vector<std::int64_t>{});
  EXPECT_EQ(Catalogue().at(4).front().pageOrderingRuleSets->front().pageOrderingRule.seq,
            std::vector<std::int64_t>{});
}

// The 4-up spreads differ by binding type while the 6-up ones agree. "diagonal" failing for 4-up
// shows that no 4-up item lacks a binding type, since such an item would match any binding type.
TEST(GetGridSpreads, ByBindingType) {
  const auto four = GetInfo(4, "").value();
  EXPECT_EQ(GetGridSpreads(four, api::BindingType("long")).value(), (api::Grid{1, 2}));
  EXPECT_EQ(GetGridSpreads(four, api::BindingType("short")).value(), (api::Grid{2, 1}));
  const auto six = GetInfo(6, "").value();
  EXPECT_EQ(GetGridSpreads(six, api::BindingType("long")).value(), (api::Grid{1, 3}));
  EXPECT_EQ(GetGridSpreads(six, api::BindingType("short")).value(), (api::Grid{1, 3}));

  const auto none = GetGridSpreads(four, api::BindingType("diagonal"));
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().text(), "could not find grid spreads for binding=diagonal");
}

}  // namespace
}  // namespace imposer::definitions

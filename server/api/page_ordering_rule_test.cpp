/*
 * Checks PageOrderingRule::ValidateLen. An "ordered" rule has its seq replaced by the first odd
 * numbers: nup of them for a page rule, nup/2 for a spread rule. An explicit seq is kept when its
 * length matches that count. Every failure is compared by its exact text.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/api/records.hpp"

namespace imposer::api {
namespace {

PageOrderingRule Rule(const char* kind, std::optional<const char*> seqKind,
                      List<std::int64_t> seq) {
  PageOrderingRule rule;
  rule.kind = PageOrderingRuleType(kind);
  // A nullopt seqKind leaves the rule's seqKind unset, so ValidateLen takes its explicit-sequence
  // branch and checks the length.
  if (seqKind) rule.seqKind = PageOrderingRuleSeqType(*seqKind);
  rule.seq = std::move(seq);
  return rule;
}

TEST(ValidateLen, OrderedRulesGetTheirOddSequence) {
  struct Case {
    const char* kind;
    std::int64_t nup;
    std::vector<std::int64_t> want;
  };
  const Case cases[] = {
      {"spread", 8, {1, 3, 5, 7}}, {"page", 4, {1, 3, 5, 7}},       {"spread", 2, {1}},
      {"page", 2, {1, 3}},         {"spread", 10, {1, 3, 5, 7, 9}},
  };
  for (const auto& c : cases) {
    // The {42} it starts with shows that an ordered rule's seq is replaced, not checked: a spread
    // with nup 8 expects 8 / 2 = 4 entries and ends as {1, 3, 5, 7}.
    PageOrderingRule rule = Rule(c.kind, "ordered", std::vector<std::int64_t>{42});
    ASSERT_TRUE(rule.ValidateLen(c.nup).has_value()) << c.kind << " " << c.nup;
    EXPECT_EQ(rule.seq, c.want) << c.kind << " " << c.nup;
  }
}

TEST(ValidateLen, ExplicitSequencesMustHaveTheExpectedLength) {
  PageOrderingRule spread = Rule("spread", std::nullopt, std::vector<std::int64_t>{1, 3});
  EXPECT_TRUE(spread.ValidateLen(4).has_value());
  EXPECT_EQ(spread.seq, (std::vector<std::int64_t>{1, 3}));  // left as given

  EXPECT_TRUE(
      Rule("page", std::nullopt, std::vector<std::int64_t>{1, 2, 3, 4}).ValidateLen(4).has_value());
}

TEST(ValidateLen, Failures) {
  struct Case {
    PageOrderingRule rule;
    std::int64_t nup;
    std::string message;
  };
  // A spread rule with workAndTurn passes the page-only check, then fails as an unknown kind,
  // since "ordered" is the only kind accepted. An absent seq counts as length 0.
  const Case cases[] = {
      {Rule("spread", std::nullopt, std::vector<std::int64_t>{1}), 4,
       "expected len(seq)=2 but got 1"},
      {Rule("page", std::nullopt, std::vector<std::int64_t>{1}), 4,
       "expected len(seq)=4 but got 1"},
      {Rule("spread", std::nullopt, std::nullopt), 8, "expected len(seq)=4 but got 0"},
      {Rule("page", "workAndTurn", std::vector<std::int64_t>{}), 4,
       "work and turn sequence is only valid for spreads, not pages"},
      {Rule("spread", "workAndTurn", std::vector<std::int64_t>{}), 4,
       "unknown page ordering rule workAndTurn"},
      {Rule("spread", "zigzag", std::vector<std::int64_t>{}), 4,
       "unknown page ordering rule zigzag"},
  };
  for (auto c : cases) {
    const auto result = c.rule.ValidateLen(c.nup);
    ASSERT_FALSE(result.has_value()) << c.message;
    EXPECT_EQ(result.error().text(), c.message);
  }
}

}  // namespace
}  // namespace imposer::api

/*
 * Checks ParseIntLiteral against a table of accepted literals with their values, and against lists
 * of refused text with the error kind each must give.
 */
#include "server/main/cli/int_literal.hpp"

#include <gtest/gtest.h>

namespace imposer::server_main {
namespace {

TEST(ParseIntLiteral, AcceptsSignsPrefixesAndUnderscoresBetweenDigits) {
  // 8080 is written in every base and prefix form, next to both ends of the signed range. "0_10"
  // shows an underscore directly after a bare octal 0.
  const std::pair<std::string_view, std::int64_t> cases[] = {
      {"8080", 8080},
      {"+8080", 8080},
      {"-1", -1},
      {"0", 0},
      {"0x1F90", 8080},
      {"0X1f90", 8080},
      {"010", 8},
      {"0o17620", 8080},
      {"0O17620", 8080},
      {"0b1111110010000", 8080},
      {"8_080", 8080},
      {"0x_1F_90", 8080},
      {"0_10", 8},
      {"-0x10", -16},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
  };
  for (const auto& [text, value] : cases) {
    auto parsed = ParseIntLiteral(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, value) << text;
  }
}

TEST(ParseIntLiteral, RefusesOtherTextAsSyntaxAndTooLargeValuesAsRange) {
  for (std::string_view text :
       {"",    "abc", "+",  "-",  "0x", "0b",   "0o",    "0x1G", "08",  "0b2",
        "1.0", " 1",  "1 ", "_1", "1_", "1__0", "0x__1", "--1",  "+-1", "1e3"}) {
    auto parsed = ParseIntLiteral(text);
    // gtest evaluates the streamed message only on failure, when parsed holds a value, so *parsed
    // is read only then.
    ASSERT_FALSE(parsed.has_value()) << text << " gave " << *parsed;
    EXPECT_EQ(parsed.error(), IntLiteralError::kSyntax) << text;
  }
  // The first two fit 64 unsigned bits but fail the signed check. The last two overflow during
  // accumulation.
  for (std::string_view text : {"9223372036854775808", "-9223372036854775809",
                                "0xFFFFFFFFFFFFFFFFF", "99999999999999999999999"}) {
    auto parsed = ParseIntLiteral(text);
    ASSERT_FALSE(parsed.has_value()) << text;
    EXPECT_EQ(parsed.error(), IntLiteralError::kRange) << text;
  }
}

}  // namespace
}  // namespace imposer::server_main

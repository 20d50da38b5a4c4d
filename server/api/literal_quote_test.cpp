/*
 * Table tests for both literal forms, including the printability edge cases around U+0080 to
 * U+00A0 and the soft hyphen.
 */
#include "server/api/literal_quote.hpp"

#include <gtest/gtest.h>

namespace imposer::api {
namespace {

TEST(QuoteByteLiteral, WritesCharacterLiterals) {
  const std::pair<unsigned char, std::string> cases[] = {
      {'5', "'5'"},        {' ', "' '"},        {'"', "'\"'"},       {'\'', "'\\''"},
      {'\\', "'\\\\'"},    {'\n', "'\\n'"},     {'\t', "'\\t'"},     {'\a', "'\\a'"},
      {'\v', "'\\v'"},     {0x00, "'\\x00'"},   {0x1b, "'\\x1b'"},   {0x7f, "'\\x7f'"},
      {0x80, "'\\u0080'"}, {0x9f, "'\\u009f'"}, {0xa0, "'\\u00a0'"}, {0xad, "'\\u00ad'"},
      {0xa9, "'\u00a9'"},  {0xe9, "'\u00e9'"},  {0xff, "'\u00ff'"},
  };
  for (const auto& [byte, expected] : cases)
    EXPECT_EQ(QuoteByteLiteral(byte), expected) << int(byte);
}

// Text cases cover valid UTF-8 kept as is, invalid bytes as \x, and U+0085 and U+2028 escaped as
// code points.
TEST(QuoteLiteral, WritesStringLiterals) {
  const std::pair<std::string, std::string> cases[] = {
      {"Booklet", "\"Booklet\""},
      {"", "\"\""},
      {"a\"b\\c'd", "\"a\\\"b\\\\c'd\""},
      {"tab\there\n", "\"tab\\there\\n\""},
      {std::string("\0\x7f", 2), "\"\\x00\\x7f\""},
      {"caf\u00e9 \u20ac", "\"caf\u00e9 \u20ac\""},
      {"\xff\xc3", "\"\\xff\\xc3\""},
      {"\xc2\x85", "\"\\u0085\""},
      {"\u2028", "\"\\u2028\""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(QuoteLiteral(text), expected) << text;
}

}  // namespace
}  // namespace imposer::api

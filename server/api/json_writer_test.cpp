/*
 * Tests pin the exact bytes JsonWriter and the two string quoting functions produce, since the
 * writer adds no whitespace and its output reaches clients unchanged. Each case compares the whole
 * text, so a stray or missing comma, a changed escape or a different number form shows up as a
 * mismatch.
 */
#include "server/api/json_writer.hpp"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace imposer::api {
namespace {

using namespace std::string_literals;

// Mixes members, nested empty containers and scalars, so that every comma decision is hit. Open
// clears need_comma_, so `{}` and `[]` get nothing inside, and Close sets it, so the value after a
// closed container gets a comma.
TEST(JsonWriter, PutsCommasBetweenMembersAndElements) {
  JsonWriter w;
  w.ObjectStart();
  w.FieldStart("a");
  w.Int(1);
  w.FieldStart("b");
  w.ArrayStart();
  w.Bool(true);
  w.ObjectStart();
  w.ObjectEnd();
  w.ArrayStart();
  w.ArrayEnd();
  w.String("x");
  w.ArrayEnd();
  w.FieldStart("c");
  w.ObjectStart();
  w.FieldStart("d");
  w.Number(0.5);
  w.ObjectEnd();
  w.ObjectEnd();
  EXPECT_EQ(w.text(), R"({"a":1,"b":[true,{},[],"x"],"c":{"d":0.5}})");
}

// The expected forms come from base::AppendShortest with kJsonLayout. Plain digits run up to 1e20,
// and exponents start at 1e21 and at 1e-7, while 0.000001 stays plain. Negative zero keeps its
// sign, and every non-finite value becomes null.
TEST(JsonWriter, WritesNumbersInTheirShortestForm) {
  const std::pair<double, std::string> cases[] = {
      {297.0, "297"},
      {0.1, "0.1"},
      {0.0000001, "1e-7"},
      {0.000001, "0.000001"},
      {1e21, "1e+21"},
      {1.5e21, "1.5e+21"},
      {1e20, "100000000000000000000"},
      {-0.0, "-0"},
      {-12.25, "-12.25"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& [value, expected] : cases) {
    JsonWriter w;
    w.Number(value);
    EXPECT_EQ(w.text(), expected) << value;
  }
}

// Both int64 extremes must fit the 24-byte buffer that Int hands to std::to_chars; the minimum
// takes 20 characters with its sign.
TEST(JsonWriter, WritesIntegersOfTheFullRange) {
  JsonWriter w;
  w.ArrayStart();
  w.Int(0);
  w.Int(-42);
  w.Int(std::numeric_limits<std::int64_t>::max());
  w.Int(std::numeric_limits<std::int64_t>::min());
  w.ArrayEnd();
  EXPECT_EQ(w.text(), "[0,-42,9223372036854775807,-9223372036854775808]");
}

// One input with its expected output from each quoting function, so one table checks that the two
// modes agree wherever they should.
struct QuoteCase {
  std::string text;
  std::string plain;      // AppendJsonString
  std::string html_safe;  // QuoteJsonHtmlSafe
};

// The html-safe column differs from the plain one only for < > &, U+2028, U+2029 and bytes outside
// well-formed UTF-8. Every other case must come out the same in both.
TEST(JsonStrings, EscapeOnlyWhatEachFormNeeds) {
  const QuoteCase cases[] = {
      {"abc", R"("abc")", R"("abc")"},
      {"", R"("")", R"("")"},
      {"a\"b\\c", R"("a\"b\\c")", R"("a\"b\\c")"},
      {"\n\r\t", R"("\n\r\t")", R"("\n\r\t")"},
      {"\x01\b\f\x1f"s + '\0', R"("\u0001\u0008\u000c\u001f\u0000")",
       R"("\u0001\u0008\u000c\u001f\u0000")"},
      {"\x7f", "\"\x7f\"", "\"\x7f\""},
      {"</a> & b", R"("</a> & b")", R"("\u003c/a\u003e \u0026 b")"},
      {"caf\u00e9 \u20ac \U0001F600", "\"caf\u00e9 \u20ac \U0001F600\"",
       "\"caf\u00e9 \u20ac \U0001F600\""},
      {"\u2028x\u2029", "\"\u2028x\u2029\"", R"("\u2028x\u2029")"},
      // Bytes that are not well-formed UTF-8 become U+FFFD, one per byte: as
      // UTF-8 in plain strings, escaped in html-safe ones.
      {"a\xff"
       "b",
       "\"a\uFFFDb\"", R"("a\ufffdb")"},
      {"\xe2\x82", "\"\uFFFD\uFFFD\"", R"("\ufffd\ufffd")"},                  // truncated sequence
      {"\xed\xa0\x80", "\"\uFFFD\uFFFD\uFFFD\"", R"("\ufffd\ufffd\ufffd")"},  // surrogate
      {"\xc0\xaf", "\"\uFFFD\uFFFD\"", R"("\ufffd\ufffd")"},                  // overlong slash
      {"\xf4\x90\x80\x80", "\"\uFFFD\uFFFD\uFFFD\uFFFD\"",
       R"("\ufffd\ufffd\ufffd\ufffd")"},  // past U+10FFFF
      {"\uFFFD\xe9t\u00e9", "\"\uFFFD\uFFFDt\u00e9\"",
       "\"\uFFFD\\ufffdt\u00e9\""},  // a real U+FFFD stays as it is
  };
  // A fresh string is used for the plain form, because AppendJsonString appends and does not clear
  // its output.
  for (const auto& c : cases) {
    std::string plain;
    AppendJsonString(plain, c.text);
    EXPECT_EQ(plain, c.plain) << c.text;
    EXPECT_EQ(QuoteJsonHtmlSafe(c.text), c.html_safe) << c.text;
  }
}

// Keys pass through the same plain-mode quoting as values, so the key's quote is escaped but the
// `<v>` value keeps its angle brackets.
TEST(JsonWriter, EscapesKeysLikeStrings) {
  JsonWriter w;
  w.ObjectStart();
  w.FieldStart("a\"b");
  w.String("<v>");
  w.ObjectEnd();
  EXPECT_EQ(w.text(), R"({"a\"b":"<v>"})");
}

}  // namespace
}  // namespace imposer::api

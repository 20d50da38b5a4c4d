/*
 * Tests each reader method against an exact outcome: the decoded value on success, otherwise the
 * full error text, which pins down both the wording clients receive and the zero-based offsets of
 * bad bytes. Each case builds a fresh Reader over a body that outlives it. The cases cover string
 * escapes and surrogates, the signed 64-bit range, number underflow and overflow, the literals,
 * the labels ReadObject and ReadArray add, Skip over nested values, the shared depth limit, and
 * how AtEnd treats trailing whitespace.
 */
#include "server/api/json_reader.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace imposer::api::json {
namespace {

using namespace std::string_literals;

// The error text of a failed read, or "ok".
template <class T>
std::string Outcome(const base::Result<T>& result) {
  // Errors are compared as text, so one string checks both the chain of labels and the offset.
  return result ? "ok" : result.error().text();
}

// A body paired with the text it decodes to or, in the failure test, the error it yields.
struct StringCase {
  std::string body;
  std::string expected;  // the decoded text, or the error text
};

TEST(JsonReaderString, ResolvesEscapesAndKeepsRawBytes) {
  const StringCase cases[] = {
      {R"("abc")", "abc"},
      {R"( "" )", ""},
      {R"("a\"b\\c\/d\b\f\n\r\t")", "a\"b\\c/d\b\f\n\r\t"},
      {R"("\u00e9\u20AC")", "\u00e9\u20ac"},
      {R"("\uD83D\uDE00")", "\U0001F600"},  // surrogate pair joined
      {R"("\uD83D")", "\uFFFD"},            // lone high surrogate
      {R"("\uDE00x")", "\uFFFDx"},          // lone low surrogate
      {R"("\uD83Dx")", "\uFFFDx"},
      {R"("\uD83D\u0041")", "\uFFFDA"},                 // high surrogate, then a plain escape
      {R"("\uD83D\uD83D\uDE00")", "\uFFFD\U0001F600"},  // unmatched half, then a pair
      {R"("a\u0000b")", "a\0b"s},
      {"\"\xff\xfe\xc3\"", "\xff\xfe\xc3"},  // bytes from 0x80 on, unchecked
  };
  for (const auto& c : cases) {
    Reader reader(c.body);
    // Starting with text proves that ReadString replaces out's content on both the plain path and
    // the escape path.
    std::string out = "stale";
    auto read = reader.ReadString(out);
    ASSERT_TRUE(read) << c.body << ": " << read.error().text();
    EXPECT_EQ(out, c.expected) << c.body;
    // True only if the read consumed the closing quote and nothing but whitespace follows.
    EXPECT_TRUE(reader.AtEnd()) << c.body;
  }
}

TEST(JsonReaderString, ReportsBadInput) {
  const StringCase cases[] = {
      {"\"a\x01\"", "unexpected byte 1 '\\x01' at 2"},
      {"\"a\nb\"", "unexpected byte 10 '\\n' at 2"},
      {"\"a\0b\""s, "unexpected byte 0 '\\x00' at 2"},
      {R"("\x")", "escape: bad escape: unexpected byte 120 'x' at 2"},
      {R"("\U0041")", "escape: bad escape: unexpected byte 85 'U' at 2"},
      {R"("\u12G4")", "escape: read u4: unexpected byte 71 'G' at 5"},
      {R"("\u12)", "escape: read u4: unexpected EOF"},
      {R"("\uD83D\u12G4")", "escape: read u4: unexpected byte 71 'G' at 11"},
      {R"("\)", "escape: unexpected EOF"},
      {R"("abc)", "unexpected EOF"},
      {R"(")", "unexpected EOF"},
      {"", "unexpected EOF"},
      {"   ", "unexpected EOF"},
      {"5", "unexpected byte 53 '5' at 0"},
      {" null", "unexpected byte 110 'n' at 1"},
      {"'a'", "unexpected byte 39 '\\'' at 0"},
  };
  for (const auto& c : cases) {
    Reader reader(c.body);
    std::string out;
    EXPECT_EQ(Outcome(reader.ReadString(out)), c.expected) << c.body;
  }
}

TEST(JsonReaderString, ViewPointsIntoTheBodyWithoutEscapes) {
  // Only the first element is plain, so only its view should land inside the body; the escape
  // sends the second into scratch.
  const std::string body = R"(["plain","with\n"])";
  Reader reader(body);
  std::string scratch;
  std::vector<bool> in_body;
  ASSERT_TRUE(reader.ReadArray([&]() -> base::Result<void> {
    auto view = reader.ReadStringView(scratch);
    if (!view) return base::Fail(view.error());
    // A pointer comparison against the body's range shows which buffer the view uses.
    in_body.push_back(view->data() >= body.data() && view->data() < body.data() + body.size());
    return {};
  }));
  EXPECT_EQ(in_body, (std::vector<bool>{true, false}));
}

struct IntCase {
  std::string body;
  std::int64_t value;
  std::string error;  // empty when the read succeeds
};

TEST(JsonReaderInt, ReadsTheSigned64BitRangeOnly) {
  // Both limits read exactly; one past either end, or a longer run of digits, is out of range, and
  // fraction or exponent bytes are refused at their offset.
  const IntCase cases[] = {
      {"0", 0, ""},
      {"-0", 0, ""},
      {" 42 ", 42, ""},
      {"9223372036854775807", INT64_MAX, ""},
      {"-9223372036854775808", INT64_MIN, ""},
      {"9223372036854775808", 0, "value out of range"},
      {"-9223372036854775809", 0, "value out of range"},
      {"123456789012345678901234567890", 0, "value out of range"},
      {"2.0", 0, "unexpected floating point character: unexpected byte 46 '.' at 1"},
      {"2e0", 0, "unexpected floating point character: unexpected byte 101 'e' at 1"},
      {"-12E3", 0, "unexpected floating point character: unexpected byte 69 'E' at 3"},
      {"01", 0, "digit after leading zero"},
      {"-01", 0, "digit after leading zero"},
      {"-", 0, "unexpected EOF"},
      {"", 0, "unexpected EOF"},
      {"-a", 0, "unexpected byte 97 'a' at 1"},
      {"\"5\"", 0, "unexpected byte 34 '\"' at 0"},
      {"null", 0, "unexpected byte 110 'n' at 0"},
      {"+1", 0, "unexpected byte 43 '+' at 0"},
  };
  for (const auto& c : cases) {
    Reader reader(c.body);
    // A value the reads never produce, so a success that skipped the write would show.
    std::int64_t out = -1;
    auto read = reader.ReadInt(out);
    if (c.error.empty()) {
      ASSERT_TRUE(read) << c.body << ": " << read.error().text();
      EXPECT_EQ(out, c.value) << c.body;
    } else {
      // On failure only the error text is compared, not out.
      EXPECT_EQ(Outcome(read), c.error) << c.body;
    }
  }
}

struct NumberCase {
  std::string body;
  double value;
  std::string error;
};

TEST(JsonReaderNumber, ReadsAnyJsonNumberToTheNearestDouble) {
  // The long 0.000...1 underflows to zero as 1e-400 does, while the clamped exponent of
  // "0.001e99999999999999999999" makes it count as above one, so it is out of range.
  const NumberCase cases[] = {
      {"210", 210.0, ""},
      {"-1.5e3", -1500.0, ""},
      {"0.1", 0.1, ""},
      {"1E+2", 100.0, ""},
      {"2.5e-1", 0.25, ""},
      {"123456789012345678901234567890", 1.2345678901234568e29, ""},
      {"1e-400", 0.0, ""},  // below the smallest double: zero
      {"0."
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000001",
       0.0, ""},
      {"1e400", 0, "value out of range"},
      {"-1e400", 0, "value out of range"},
      {"0.001e99999999999999999999", 0, "value out of range"},
      {"1.", 0, "unexpected EOF"},
      {"1.x", 0, "unexpected byte 120 'x' at 2"},
      {"1e", 0, "unexpected EOF"},
      {"1e+", 0, "unexpected EOF"},
      {"1e+}", 0, "unexpected byte 125 '}' at 3"},
      {".5", 0, "unexpected byte 46 '.' at 0"},
      {"-01.5", 0, "digit after leading zero"},
      {"true", 0, "unexpected byte 116 't' at 0"},
  };
  for (const auto& c : cases) {
    Reader reader(c.body);
    double out = -1;
    auto read = reader.ReadNumber(out);
    if (c.error.empty()) {
      ASSERT_TRUE(read) << c.body << ": " << read.error().text();
      // Exact equality holds because from_chars rounds to the nearest double, as the literal on
      // the right does.
      EXPECT_EQ(out, c.value) << c.body;
    } else {
      EXPECT_EQ(Outcome(read), c.error) << c.body;
    }
  }
  // EXPECT_EQ cannot tell -0.0 from 0.0, so the sign of a negative underflow is checked with
  // std::signbit.
  Reader negative_tiny("-1e-400");
  double out = 1;
  ASSERT_TRUE(negative_tiny.ReadNumber(out));
  EXPECT_TRUE(out == 0 && std::signbit(out));
}

TEST(JsonReaderBool, AcceptsOnlyTrueAndFalse) {
  const std::pair<std::string, std::string> cases[] = {
      {"true", "ok"},
      {" false", "ok"},
      {"null", "unexpected byte 110 'n' at 0"},
      {"tru", "unexpected EOF"},
      {"trUe", "unexpected byte 85 'U' at 2"},
      {"1", "unexpected byte 49 '1' at 0"},
      {"", "unexpected EOF"},
  };
  for (const auto& [body, expected] : cases) {
    Reader reader(body);
    bool out = false;
    EXPECT_EQ(Outcome(reader.ReadBool(out)), expected) << body;
  }
  // The second read skips the space left by the first, so consecutive values need no separator
  // between them.
  Reader both("true false");
  bool first = false, second = true;
  ASSERT_TRUE(both.ReadBool(first) && both.ReadBool(second));
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
}

// Reads an object whose values are all skipped, collecting its keys.
std::string ReadKeys(std::string_view body, std::string* keys = nullptr) {
  Reader reader(body);
  auto read = reader.ReadObject([&](std::string_view key) {
    if (keys) *keys += std::string(key) + ";";
    // Each callback must consume its member's value; Skip does so without building it.
    return reader.Skip();
  });
  return Outcome(read);
}

TEST(JsonReaderObject, LabelsWhereItStood) {
  // Each label names what the object reader was expecting when the inner error occurred; a wrong
  // first byte after "{" has none.
  const std::pair<std::string, std::string> cases[] = {
      {"{}", "ok"},
      {" { \"a\" : 1 , \"b\" : [ ] } ", "ok"},
      {"", "\"{\" expected: unexpected EOF"},
      {"[", "\"{\" expected: unexpected byte 91 '[' at 0"},
      {"{", "'\"' or \"}\" expected: unexpected EOF"},
      {"{5", "unexpected byte 53 '5' at 1"},
      {R"({"a\x":1})", "field name: escape: bad escape: unexpected byte 120 'x' at 4"},
      {R"({"a")", "\":\" expected: unexpected EOF"},
      {R"({"a" 1)", "\":\" expected: unexpected byte 49 '1' at 5"},
      {R"({"a":x})", "callback: unexpected byte 120 'x' at 5"},
      {R"({"a":1)", "\",\" or \"}\" expected: unexpected EOF"},
      {R"({"a":1 2)", "\"}\" expected: unexpected byte 50 '2' at 7"},
      {R"({"a":1,})", "field name: unexpected byte 125 '}' at 7"},
      {R"({"a":1,)", "field name: unexpected EOF"},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(ReadKeys(body), expected) << body;
}

TEST(JsonReaderObject, PassesKeysWithEscapesResolved) {
  std::string keys;
  ASSERT_EQ(ReadKeys(R"({"a\u0062":1,"":2,"x\"y":3,"ab":4})", &keys), "ok");
  EXPECT_EQ(keys, "ab;;x\"y;ab;");
}

// Reads an array of integers.
std::string ReadInts(std::string_view body, std::vector<std::int64_t>* values = nullptr) {
  Reader reader(body);
  auto read = reader.ReadArray([&]() -> base::Result<void> {
    std::int64_t v;
    if (auto r = reader.ReadInt(v); !r) return r;
    // A null pointer lets the failure cases read without collecting values.
    if (values) values->push_back(v);
    return {};
  });
  return Outcome(read);
}

TEST(JsonReaderArray, LabelsWhereItStood) {
  // A trailing comma or a non-integer element fails inside the callback, hence the "callback"
  // label.
  const std::pair<std::string, std::string> cases[] = {
      {"[]", "ok"},
      {" [ 1 , 2 ] ", "ok"},
      {"", "\"[\" expected: unexpected EOF"},
      {"{", "\"[\" expected: unexpected byte 123 '{' at 0"},
      {"[", "value or \"]\" expected: unexpected EOF"},
      {"[1", "\",\" or \"]\" expected: unexpected EOF"},
      {"[1 2", "\"]\" expected: unexpected byte 50 '2' at 3"},
      {"[1,]", "callback: unexpected byte 93 ']' at 3"},
      {"[x]", "callback: unexpected byte 120 'x' at 1"},
      {"[1.5]", "callback: unexpected floating point character: unexpected byte 46 '.' at 2"},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(ReadInts(body), expected) << body;
  std::vector<std::int64_t> values;
  ASSERT_EQ(ReadInts("[3,-1,0]", &values), "ok");
  EXPECT_EQ(values, (std::vector<std::int64_t>{3, -1, 0}));
}

TEST(JsonReaderSkip, StepsOverWellFormedValues) {
  // 1e400 passes because Skip only scans numbers; the lone surrogate escape is decoded and
  // discarded.
  const std::string bodies[] = {
      "null",
      "true",
      "false",
      "0",
      "-1.5e-3",
      "1e400",
      R"("x\"y\ud800")",
      "[]",
      "{}",
      R"({"a":[1,{"b":null,"c":{}}],"d":"x","e":[[],[true,false]]})",
      " [ 1 , [ ] , { } ] ",
  };
  for (const auto& body : bodies) {
    // The trailing integer shows that Skip consumed exactly the value: an overshoot or a leftover
    // byte would make ReadInt fail or read something other than 7.
    const std::string text = body + " 7";
    Reader reader(text);
    ASSERT_TRUE(reader.Skip()) << body;
    std::int64_t after = 0;
    ASSERT_TRUE(reader.ReadInt(after)) << body;  // stopped right after the value
    EXPECT_EQ(after, 7) << body;
  }
}

TEST(JsonReaderSkip, RefusesMalformedValues) {
  // Skip's errors carry no container labels, unlike those of ReadObject and ReadArray.
  const std::pair<std::string, std::string> cases[] = {
      {"", "unexpected EOF"},
      {"x", "unexpected byte 120 'x' at 0"},
      {"nul", "unexpected EOF"},
      {"nulL", "unexpected byte 76 'L' at 3"},
      {"01", "digit after leading zero"},
      {"{", "unexpected EOF"},
      {"[", "unexpected EOF"},
      {"[1", "unexpected EOF"},
      {R"({"a":1,})", "unexpected byte 125 '}' at 7"},
      {R"({"a" 1})", "unexpected byte 49 '1' at 5"},
      {R"({"a":})", "unexpected byte 125 '}' at 5"},
      {R"({1:2})", "unexpected byte 49 '1' at 1"},
      {"[1,]", "unexpected byte 93 ']' at 3"},
      {"[1 2]", "unexpected byte 50 '2' at 3"},
      {R"({"a":1])", "unexpected byte 93 ']' at 6"},
      {"[1}", "unexpected byte 125 '}' at 2"},
      {"[\"a\x01\"]", "unexpected byte 1 '\\x01' at 3"},
      {R"(["\q"])", "escape: bad escape: unexpected byte 113 'q' at 3"},
  };
  for (const auto& [body, expected] : cases) {
    Reader reader(body);
    EXPECT_EQ(Outcome(reader.Skip()), expected) << body;
  }
}

// depth opening bytes followed by as many closers; Nested(2, '[', ']') is "[[]]".
std::string Nested(std::size_t depth, char open, char close) {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonReaderDepth, AllowsTenThousandLevelsAndNoMore) {
  // kMaxDepth arrays fit, since the check refuses only when the open containers already equal the
  // limit.
  const std::string limit = Nested(kMaxDepth, '[', ']');
  Reader at_limit(limit);
  // AtEnd confirms every closer was consumed.
  EXPECT_TRUE(at_limit.Skip());
  EXPECT_TRUE(at_limit.AtEnd());
  const std::string past = Nested(kMaxDepth + 1, '[', ']');
  Reader past_limit(past);
  EXPECT_EQ(Outcome(past_limit.Skip()), "depth: maximum");

  // Open containers of the caller count: one object around leaves room for
  // one level less.
  const auto inside_object = [](std::size_t depth) {
    const std::string body = "{\"k\":" + Nested(depth, '[', ']') + "}";
    Reader reader(body);
    return Outcome(reader.ReadObject([&](std::string_view) { return reader.Skip(); }));
  };
  EXPECT_EQ(inside_object(kMaxDepth - 1), "ok");
  // The depth error from inside the callback gets ReadObject's "callback" label.
  EXPECT_EQ(inside_object(kMaxDepth), "callback: depth: maximum");

  std::string objects;
  // kMaxDepth + 1 nested objects, each entered through key "a", show that object openers count
  // like arrays.
  for (std::size_t i = 0; i <= kMaxDepth; ++i) objects += "{\"a\":";
  objects += "1" + std::string(kMaxDepth + 1, '}');
  Reader deep_objects(objects);
  EXPECT_EQ(Outcome(deep_objects.Skip()), "depth: maximum");
}

TEST(JsonReaderDepth, HugeNestingFailsWithoutRecursion) {
  // A million levels: refused at the limit, never walked recursively.
  const std::string body(1'000'000, '[');
  Reader reader(body);
  EXPECT_EQ(Outcome(reader.Skip()), "depth: maximum");
}

TEST(JsonReader, TrailingWhitespaceIsTheEnd) {
  // Tab, CR and LF count as whitespace besides the space.
  Reader reader("1 \t\r\n ");
  std::int64_t v;
  ASSERT_TRUE(reader.ReadInt(v));
  EXPECT_TRUE(reader.AtEnd());
  Reader more("1 x");
  ASSERT_TRUE(more.ReadInt(v));
  EXPECT_FALSE(more.AtEnd());
  // AtEnd consumed the space, so the offset stands at the x.
  EXPECT_EQ(more.offset(), 2u);
}

}  // namespace
}  // namespace imposer::api::json

/*
 * Table tests of ParseMediaType. One table holds values that must parse to a given media type, and
 * the other holds values that must fail with a given message. The messages are compared as exact
 * text.
 */
#include "server/api/media_type.hpp"

#include <gtest/gtest.h>

namespace imposer::api {
namespace {

// A header that must parse, with the media type expected back.
struct Accepted {
  std::string_view header;
  std::string_view media_type;
};

// The Unicode space cases show that trimming works on decoded UTF-8 space, both around the type
// and around parameters.
TEST(ParseMediaType, GivesTheTrimmedLowerCaseTypeAndIgnoresWellFormedParameters) {
  const Accepted cases[] = {
      {"application/json", "application/json"},
      {"Application/JSON; charset=UTF-8", "application/json"},
      {"  application/json  ", "application/json"},
      {"application/json;charset=utf-8;", "application/json"},      // trailing semicolon
      {"application/json; charset=\"utf-8\"", "application/json"},  // quoted value
      {"application/json; a=\"x\\\"y\"; b=\"\"",
       "application/json"},  // escaped quote, empty quoted value
      {"application/json; charset=utf-8; charset=utf-8", "application/json"},  // same value twice
      {"application", "application"},  // a type without subtype parses; the router refuses it later
      {"text/plain", "text/plain"},
      // Unicode white space (here U+00A0, U+3000, U+2003) is trimmed like ASCII white space.
      {"application/json\u00a0", "application/json"},
      {"\u3000Application/JSON", "application/json"},
      {"application/json;\u00a0charset=utf-8 ;\u2003", "application/json"},
  };
  for (const Accepted& c : cases) {
    auto parsed = ParseMediaType(c.header);
    // ASSERT rather than EXPECT, so that dereferencing `parsed` on the next line is never reached
    // for a failed result.
    ASSERT_TRUE(parsed.has_value()) << c.header << ": " << parsed.error().text();
    EXPECT_EQ(*parsed, c.media_type) << c.header;
  }
}

// A header that must fail, with the exact error text expected.
struct Refused {
  std::string_view header;
  std::string_view message;
};

// Covers each message in the order the parser reaches it: type first, then the subtype, then each
// parameter, then duplicates. The final case is the single byte 0xA0, which is not valid UTF-8, so
// it is not trimmed as space and is not a token character either.
TEST(ParseMediaType, RefusesMalformedValuesWithTheParserMessage) {
  const Refused cases[] = {
      {"", "mime: no media type"},
      {"   ", "mime: no media type"},
      {"; charset=utf-8", "mime: no media type"},
      {"/json", "mime: no media type"},
      {"application json", "mime: expected slash after first token"},
      {"application/", "mime: expected token after slash"},
      {"application/json/x", "mime: unexpected content after media subtype"},
      {"application/json x", "mime: unexpected content after media subtype"},
      {"application/json; charset", "mime: invalid media parameter"},
      {"application/json; charset=", "mime: invalid media parameter"},
      {"application/json; =utf-8", "mime: invalid media parameter"},
      {"application/json; charset=\"utf-8", "mime: invalid media parameter"},  // no closing quote
      {"application/json; charset=utf-8 x", "mime: invalid media parameter"},
      {"application/json; charset=utf-8; Charset=latin1", "mime: duplicate parameter name"},
      {"application/json\xa0",
       "mime: unexpected content after media subtype"},  // a lone byte is no space
  };
  for (const Refused& c : cases) {
    auto parsed = ParseMediaType(c.header);
    // Streaming `*parsed` is evaluated only when the assertion fails, which is when a value is
    // present.
    ASSERT_FALSE(parsed.has_value()) << c.header << " gave " << *parsed;
    EXPECT_EQ(parsed.error().text(), c.message) << c.header;
  }
}

}  // namespace
}  // namespace imposer::api

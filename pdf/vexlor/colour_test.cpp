/*
 * Tests ParseColour against a table of accepted texts with their components and a table of
 * rejected texts, and checks that ColourHexDigits gives one lower-case six-digit text for every
 * spelling of a colour. Each loop streams the case's text into its assertions, so a failure names
 * the case that failed.
 */
#include "pdf/vexlor/colour.hpp"

#include <gtest/gtest.h>

namespace imposer::vexlor {
namespace {

TEST(ParseColour, AcceptedForms) {
  const struct {
    const char* text;
    Rgb rgb;
  } cases[] = {
      {"#ffffff", {1, 1, 1}},           {"#000000", {0, 0, 0}},
      {"#FF8000", {1, 128 / 255.0, 0}}, {"#7f7F7f", {127 / 255.0, 127 / 255.0, 127 / 255.0}},
      {"#f80", {1, 136 / 255.0, 0}},    {"255,128,0", {1, 128 / 255.0, 0}},
      {" 0 , 0 ,255 ", {0, 0, 1}},
  };
  // EXPECT_DOUBLE_EQ allows a few units in the last place. Components such as 128 / 255.0 are not
  // exact in binary, so the parser's division only has to land near the same double.
  for (const auto& c : cases) {
    const auto rgb = ParseColour(c.text);
    ASSERT_TRUE(rgb) << c.text << ": " << rgb.error().text();
    EXPECT_DOUBLE_EQ(rgb->r, c.rgb.r) << c.text;
    EXPECT_DOUBLE_EQ(rgb->g, c.rgb.g) << c.text;
    EXPECT_DOUBLE_EQ(rgb->b, c.rgb.b) << c.text;
  }
}

// "#f80" becomes "ff8800" because each digit of the short form is repeated, and upper-case hex or
// decimal input all end as the same lower-case text.
TEST(ColourHexDigits, OneTextForEveryWayOfWritingAColour) {
  const std::pair<const char*, const char*> cases[] = {
      {"#ffffff", "ffffff"}, {"#FFF", "ffffff"},          {"255,255,255", "ffffff"},
      {"#FF8000", "ff8000"}, {" 255 , 128 ,0", "ff8000"}, {"#f80", "ff8800"},
      {"0,0,0", "000000"},   {"#0A0b0C", "0a0b0c"},
  };
  for (const auto& [text, digits] : cases) {
    const auto hex = ColourHexDigits(text);
    ASSERT_TRUE(hex) << text << ": " << hex.error().text();
    EXPECT_EQ(*hex, digits) << text;
  }
  // A colour name is none of the accepted forms, and the error quotes the text exactly as given.
  const auto bad = ColourHexDigits("red");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(), "vexlor: unparsable colour \"red\"");
}

TEST(ParseColour, EverythingElseFailsNamingTheText) {
  // The rejected texts cover: empty text, a missing or lone '#', five or seven hex digits, a
  // non-hex digit, and a space inside or after hex. They also cover a component over 255 or
  // negative, two or four components, an empty component and a fractional one.
  for (const char* text : {"", "#", "ffffff", "#fffff", "#fffffff", "#gg0000", "#ff 000", "white",
                           "256,0,0", "-1,0,0", "1,2", "1,2,3,4", "1,,3", "1.5,2,3", "#ff0000 "}) {
    const auto rgb = ParseColour(text);
    ASSERT_FALSE(rgb) << text;
    EXPECT_EQ(rgb.error().text(), std::string("vexlor: unparsable colour \"") + text + "\"");
  }
}

}  // namespace
}  // namespace imposer::vexlor

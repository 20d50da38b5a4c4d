/*
 * Checks the numbered-document name, the font size and the document bounds against fixed values.
 * Here the name holds only the page count and the text api::Size::String gives, so these rows pin
 * that rounding.
 */
#include "server/imposer/utils/numbered_name.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "server/imposer/utils/document_bounds.hpp"

namespace imposer::utils {
namespace {

TEST(GenerateNumberedPagesFilename, PageCountAndSizeText) {
  EXPECT_EQ(GenerateNumberedPagesFilename(8, {210, 297}), "numbered-p8-210.0x297.0.pdf");
  // One decimal, an exact half to the even digit.
  EXPECT_EQ(GenerateNumberedPagesFilename(1, {148.25, 210}), "numbered-p1-148.2x210.0.pdf");
  EXPECT_EQ(GenerateNumberedPagesFilename(12, {297, 210.35}), "numbered-p12-297.0x210.3.pdf");
}

TEST(PageNumberFontSize, ThirdOfTheShorterSideRoundedHalfAwayFromZero) {
  // The shorter side is 210 mm in either order; 210 × 0.33 = 69.3 mm, about 196.4 points, so 196.
  EXPECT_EQ(PageNumberFontSize(210, 297), 196);
  EXPECT_EQ(PageNumberFontSize(297, 210), 196);
  // 100 × 0.33 = 33 mm of the shorter side.
  EXPECT_EQ(PageNumberFontSize(100, 100), 94);  // 93.54
  EXPECT_EQ(PageNumberFontSize(148, 210), 138);
  // Widths whose product is exactly x.5 in doubles: away from zero, not to even.
  EXPECT_EQ(PageNumberFontSize(2.6725589225589226, 1000), 3);  // 2.5
  EXPECT_EQ(PageNumberFontSize(4.8106060606060606, 1000), 5);  // 4.5
}

// The limits are inclusive: exactly 20000 pages or a 5080 mm side passes. NaN fails the positivity
// test because it compares false.
TEST(CheckDocumentBounds, RefusesWhatNoJobHas) {
  EXPECT_TRUE(CheckDocumentBounds(20000, 5080, 5080));
  EXPECT_TRUE(CheckDocumentBounds(1, 1, 1));
  const struct {
    std::int64_t pages;
    double width, height;
    const char* message;
  } cases[] = {
      {20001, 210, 297, "page count 20001 exceeds the maximum of 20000 pages"},
      {1000000000, 210, 297, "page count 1000000000 exceeds the maximum of 20000 pages"},
      {1, 5080.5, 297, "page size 5080.5x297.0 exceeds the maximum of 5080.0 mm a side"},
      {1, 210, 1e9, "page size 210.0x1000000000.0 exceeds the maximum of 5080.0 mm a side"},
      {1, 0, 297, "page size 0.0x297.0 is not positive"},
      {1, 210, -1, "page size 210.0x-1.0 is not positive"},
      {1, std::nan(""), 297, "page size nanx297.0 is not positive"},
  };
  for (const auto& c : cases) {
    const auto checked = CheckDocumentBounds(c.pages, c.width, c.height);
    ASSERT_FALSE(checked) << c.message;
    EXPECT_EQ(checked.error().text(), c.message);
  }
}

}  // namespace
}  // namespace imposer::utils

/*
 * Checks the numbered-document helpers and the document bounds against fixed expected strings and
 * numbers. The file-name cases run through one table that gives page count, size in millimetres,
 * background text and the exact name. The font-size cases trace a few shorter sides to points. The
 * bounds cases list the accepted extremes, then each refusal with its exact message.
 */
#include "server/imposer/utils/numbered/numbered_name.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "server/imposer/utils/pdf_files/document_bounds.hpp"

namespace imposer::utils {
namespace {

// Each size passes through SideText. 210 writes as "210.0", which reads back as 210, so the tenths
// stay. 0.1 + 0.2 writes as "0.3", which reads back as a different double, so the shortest
// round-trip text "0.30000000000000004" is used. 1234567.89 also fails the tenths test, and its
// shortest layout has an exponent.
TEST(GenerateNumberedPagesFilename, EverythingThatTellsTheFilesApart) {
  const struct {
    std::int64_t pages;
    api::Size size;
    const char* background;
    const char* name;
  } cases[] = {
      {8, {210, 297}, "", "numbered-p8-210.0x297.0.pdf"},
      // Whole tenths keep the one-decimal size text.
      {12, {297, 148.2}, "", "numbered-p12-297.0x148.2.pdf"},
      {1, {0.1 + 0.2, 1e6}, "", "numbered-p1-0.30000000000000004x1000000.0.pdf"},
      // Other sizes are not named by their rounding, which another size has.
      {1, {148.25, 210}, "", "numbered-p1-148.25x210.0.pdf"},
      {12, {297, 210.35}, "", "numbered-p12-297.0x210.35.pdf"},
      {1, {210.04, 297.00000000000006}, "", "numbered-p1-210.04x297.00000000000006.pdf"},
      {1, {1234567.89, 210}, "", "numbered-p1-1.23456789e+06x210.0.pdf"},
      // White, however written, is the default; other colours by their digits.
      {8, {210, 297}, "#ffffff", "numbered-p8-210.0x297.0.pdf"},
      {8, {210, 297}, "#FFF", "numbered-p8-210.0x297.0.pdf"},
      {8, {210, 297}, "255, 255, 255", "numbered-p8-210.0x297.0.pdf"},
      {8, {210, 297}, "#FF0000", "numbered-p8-210.0x297.0-bgff0000.pdf"},
      {8, {210, 297}, "255,0,0", "numbered-p8-210.0x297.0-bgff0000.pdf"},
      {8, {210, 297}, "#00f", "numbered-p8-210.0x297.0-bg0000ff.pdf"},
      {8, {210, 297}, "0,0,0", "numbered-p8-210.0x297.0-bg000000.pdf"},
  };
  // The ASSERT stops at the first bad row and prints that row's expected name with the error text,
  // so a parse failure is not reported as a mismatch.
  for (const auto& c : cases) {
    const auto name = GenerateNumberedPagesFilename(c.pages, c.size, c.background);
    ASSERT_TRUE(name) << c.name << ": " << name.error().text();
    EXPECT_EQ(*name, c.name);
  }
  // A string that is no colour fails with the colour parser's own error, passed through unchanged,
  // and no name is produced.
  const auto bad = GenerateNumberedPagesFilename(8, {210, 297}, "../red");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(), "vexlor: unparsable colour \"../red\"");
}

TEST(PageNumberFontSize, ThirdOfTheShorterSideRoundedHalfAwayFromZero) {
  EXPECT_EQ(PageNumberFontSize(210, 297), 196);
  EXPECT_EQ(PageNumberFontSize(297, 210), 196);
  EXPECT_EQ(PageNumberFontSize(100, 100), 94);  // 93.54
  EXPECT_EQ(PageNumberFontSize(148, 210), 138);
  // Widths whose product is exactly x.5 in doubles: away from zero, not to even.
  EXPECT_EQ(PageNumberFontSize(2.6725589225589226, 1000), 3);  // 2.5
  EXPECT_EQ(PageNumberFontSize(4.8106060606060606, 1000), 5);  // 4.5
}

// The limits are inclusive: 20000 pages and 5080 mm sides pass, and so does one page of 1 mm.
// Pages are checked before sizes, and positivity before the maximum. NaN fails as not positive
// because every comparison with it is false.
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

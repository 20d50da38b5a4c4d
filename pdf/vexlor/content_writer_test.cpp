/*
 * Checks the exact text the writer produces: the trailing space after every token, and five
 * decimals for matrices but two for coordinates and colours. It also checks rounding of the binary
 * value, string escaping, Raw text passed unchanged, and refusal of non-finite numbers by both
 * Text and Take.
 */
#include "pdf/vexlor/content_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pdf/vexlor/errors.hpp"

namespace imposer::vexlor {
namespace {

TEST(ContentWriter, PlacesAFormWithFiveDecimalsAndTrailingSpaces) {
  ContentWriter w;
  w.Save().Concat({0.75, 0, 0, 0.75, 50, 100.123456}).DrawXObject("Fm3").Restore();
  EXPECT_EQ(w.Text(), "q 0.75000 0.00000 0.00000 0.75000 50.00000 100.12346 cm /Fm3 Do Q ");
}

TEST(ContentWriter, ColoursAndRectanglesUseTwoDecimals) {
  ContentWriter w;
  w.StrokeColour({1, 0.5, 0.125}).FillColour({1, 1, 1}).Rectangle(0, 10.005, 297.6378, 420).Op("B");
  // 0.125 is exactly half way and rounds to even, giving 0.12. 10.005 is stored just above its
  // decimal value, so it becomes 10.01.
  EXPECT_EQ(w.Text(), "1.00 0.50 0.12 RG 1.00 1.00 1.00 rg 0.00 10.01 297.64 420.00 re B ");
}

TEST(ContentWriter, NumbersPrintAsTheComputedDoublesAre) {
  // A sine of 180 degrees is not exactly 0; its sign survives the rounding.
  const double sine = std::sin(3.141592653589793);
  ContentWriter w;
  // sin(pi) is about 1.2e-16, so it prints as 0.00000 and its negation as -0.00000. Likewise
  // -0.004 keeps its minus sign at two decimals.
  w.Number(sine, 5).Number(-sine, 5).Number(2.5e-3, 2).Number(-0.004, 2);
  EXPECT_EQ(w.Text(), "0.00000 -0.00000 0.00 -0.00 ");
}

TEST(ContentWriter, PathsAndRawText) {
  ContentWriter w;
  w.Raw("[]0 d 0.1 w ").MoveTo(0, 0).LineTo(10, 0).Op("s");
  EXPECT_EQ(w.Text(), "[]0 d 0.1 w 0.00 0.00 m 10.00 0.00 l s ");
  // Take after Text still gets the whole text, since Text only gives a view of it.
  EXPECT_EQ(w.Take(), "[]0 d 0.1 w 0.00 0.00 m 10.00 0.00 l s ");
}

TEST(ContentWriter, StringsEscapeTheirDelimitersAndBackslashes) {
  ContentWriter w;
  w.String(R"(a (b) c\d)").Op("Tj").String("").Op("Tj");
  EXPECT_EQ(w.Text(), R"((a \(b\) c\\d) Tj () Tj )");
}

TEST(ContentWriter, NumbersThatAreNotFiniteAreRefusedNotWritten) {
  // The bad value sits in the matrix's e operand. The Do and Q written afterwards do not clear the
  // flag.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    ContentWriter w;
    w.Save().Concat({1, 0, 0, 1, bad, 0}).DrawXObject("Fm1").Restore();
    const auto text = w.Text();
    ASSERT_FALSE(text) << bad;
    EXPECT_TRUE(base::Is(text.error(), ErrNumberNotFinite()));
    const auto taken = w.Take();
    ASSERT_FALSE(taken) << bad;
    EXPECT_EQ(taken.error().text(), "vexlor: a number that is not finite has no PDF form");
  }
}

}  // namespace
}  // namespace imposer::vexlor

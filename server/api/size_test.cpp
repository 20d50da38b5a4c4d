/*
 * Checks Size's one-decimal text, its tolerant and strict comparisons, its orientation and
 * AbsPctDiff, mostly as tables of cases run in a loop whose failure message names the input, so
 * one bad case does not hide the others.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "server/api/records.hpp"

namespace imposer::api {
namespace {

struct SizeTextCase {
  Size size;
  std::string text;
};

// The expected texts follow printf's rounding of the stored double, not of the decimal written in
// the source, so a literal that looks like a tie may round either way.
TEST(SizeString, RoundsTheExactBinaryValueToOneDecimal) {
  const SizeTextCase cases[] = {
      {{210, 297}, "210.0x297.0"},
      {{148.5, 210}, "148.5x210.0"},
      {{420.04, 297}, "420.0x297.0"},
      {{420.05, 297.96}, "420.1x298.0"},  // 420.05 is stored a little above .05
      {{0.25, 2.25}, "0.2x2.2"},          // exact ties go to the even digit
      {{0.75, 2.75}, "0.8x2.8"},
      {{0.35, 0.45}, "0.3x0.5"},  // 0.35 is stored below, 0.45 above the tie
      {{0.15, 1.05}, "0.1x1.1"},  // 0.15 below, 1.05 above
      {{1e21, 1}, "1000000000000000000000.0x1.0"},
      {{-0.04, 5}, "-0.0x5.0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.size.String(), c.text) << c.size.width << " x " << c.size.height;
}

// 1e300 prints as 301 integer digits followed by ".0" and "x1.0", which makes 307 characters. That
// is past the 64-byte buffer, so String takes its second snprintf into a string sized from the
// first call's count.
TEST(SizeString, HugeValuesAreWrittenInFull) {
  const std::string text = Size{1e300, 1}.String();
  EXPECT_EQ(text.size(), 301 + 2 + 4);
  EXPECT_EQ(text.substr(0, 2), "10");
  EXPECT_EQ(text.substr(text.size() - 6), ".0x1.0");
}

// Equal divides each difference by the argument's dimension and needs both results below 0.001.
// Swapping the two sizes can therefore change the answer, and a NaN dimension fails the
// comparison.
TEST(SizeCompare, EqualUsesTheOtherSizeAsReference) {
  struct Case {
    Size a, b;
    bool equal;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {{210, 297}, {210, 297}, true},
      {{210, 297}, {210.1, 297}, true},   // 0.1 / 210.1 = 0.00048
      {{210, 297}, {211, 297}, false},    // 1 / 211 = 0.0047
      {{210, 297}, {210, 297.3}, false},  // 0.3 / 297.3 = 0.001009
      {{210, 297}, {210, 297.2}, true},   // 0.2 / 297.2 = 0.00067
      {{5, 5}, {0, 0}, true},             // a zero reference dimension never differs
      {{0, 0}, {5, 5}, false},
      {{nan, 297}, {210, 297}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.a.Equal(c.b), c.equal) << c.a.String() << " vs " << c.b.String();
}

// LargerWithTol needs a dimension to exceed by more than 0.001 mm. 297.0005 is larger by 0.0005,
// which is enough for Larger but not for LargerWithTol.
TEST(SizeCompare, LargerAndLargerWithTolerance) {
  struct Case {
    Size a, b;
    bool larger, larger_with_tol;
  };
  const Case cases[] = {
      {{297.0005, 420}, {297, 420}, true, false}, {{297.002, 420}, {297, 420}, true, true},
      {{297, 420.002}, {297, 420}, true, true},   {{297, 420}, {297, 420}, false, false},
      {{200, 500}, {297, 420}, true, true},  // either dimension is enough
      {{200, 400}, {297, 420}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.Larger(c.b), c.larger) << c.a.width << "x" << c.a.height;
    EXPECT_EQ(c.a.LargerWithTol(c.b), c.larger_with_tol) << c.a.width << "x" << c.a.height;
  }
}

// A square is neither landscape nor portrait, and Orientation tests only Landscape, so a square
// falls to portrait.
TEST(SizeOrientation, SquareCountsAsPortrait) {
  const Size square{210, 210};
  EXPECT_FALSE(square.Landscape());
  EXPECT_FALSE(square.Portrait());
  EXPECT_EQ(square.Orientation().value, "portrait");
  EXPECT_EQ((Size{297, 210}).Orientation().value, "landscape");
  EXPECT_EQ((Size{210, 297}).Orientation().value, "portrait");
  EXPECT_EQ((Size{210, 297}).Transpose(), (Size{297, 210}));
}

TEST(AbsPctDiff, RelativeToTheSecondValue) {
  EXPECT_DOUBLE_EQ(AbsPctDiff(110, 100), 0.1);
  EXPECT_DOUBLE_EQ(AbsPctDiff(90, 100), 0.1);
  EXPECT_EQ(AbsPctDiff(90, 0), 0);
}

}  // namespace
}  // namespace imposer::api

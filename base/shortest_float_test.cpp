/*
 * Checks both layouts against one table of values. The table covers each boundary of the plain
 * ranges, zero, a negative number, and a value whose shortest form needs seventeen digits.
 */
#include "base/shortest_float.hpp"

#include <gtest/gtest.h>

namespace imposer::base {
namespace {

struct Case {
  double value;
  const char* json;
  const char* value_text;
};

TEST(ShortestFloat, BothLayouts) {
  // 1e-6 is plain in JSON, whose plain_from is -6, but takes an exponent in value texts, whose
  // plain_from is -4. 1e6 and 1234567 are plain in JSON but reach plain_below 6 in value texts.
  const Case cases[] = {
      {297.0, "297", "297"},
      {0.1, "0.1", "0.1"},
      {1e-7, "1e-7", "1e-07"},
      {1e21, "1e+21", "1e+21"},
      {1.5e21, "1.5e+21", "1.5e+21"},
      {1e6, "1000000", "1e+06"},
      {2.5e-5, "0.000025", "2.5e-05"},
      {0.0001, "0.0001", "0.0001"},
      {0.000001, "0.000001", "1e-06"},
      {297.5, "297.5", "297.5"},
      {0.0, "0", "0"},
      {-12.25, "-12.25", "-12.25"},
      {123456.0, "123456", "123456"},
      {1234567.0, "1234567", "1.234567e+06"},
      {210.00000000000003, "210.00000000000003", "210.00000000000003"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatShortest(c.value, kJsonLayout), c.json) << c.value;
    EXPECT_EQ(FormatShortest(c.value, kValueTextLayout), c.value_text) << c.value;
  }
}

}  // namespace
}  // namespace imposer::base

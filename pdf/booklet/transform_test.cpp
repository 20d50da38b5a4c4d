/*
 * Pins the exact numbers and zero signs of the placement matrices. It covers the order of the S x
 * R x T product, positive zeros for an exact zero sine, and the cm text for each quarter turn in
 * both signs and for an angle that is not a quarter turn.
 */
#include "pdf/booklet/transform.hpp"

#include <gtest/gtest.h>

namespace imposer::booklet {
namespace {

TEST(CalcTransformMatrix, ScaleThenTurnThenMove) {
  // A sine of 1 and cosine of 0 is a quarter turn: after the scale, the x unit goes to (0, 2) and
  // the y unit to (-3, 0), and the move fills the third row.
  const Matrix3 m = CalcTransformMatrix(2, 3, 1, 0, 10, 20);
  EXPECT_EQ(m, (Matrix3{{{0, 2, 0}, {-3, 0, 0}, {10, 20, 1}}}));
}

TEST(CalcTransformMatrix, ZeroSineGivesPositiveZeros) {
  // The product adds zeros, so -sy x 0 comes out as +0 and prints without a sign.
  vexlor::ContentWriter out;
  out.Concat(CmOperands(CalcTransformMatrix(1, 1, 0, 1, 0, 0)));
  EXPECT_EQ(out.Text(), "1.00000 0.00000 0.00000 1.00000 0.00000 0.00000 cm ");
}

TEST(ContentBytesForPageRotation, TurnsContentAsAViewerShowsThePage) {
  struct Case {
    int rotation;
    double w, h;
    const char* expected;
  };
  // Angles of the same turn in opposite signs, such as 90 and -270, give the same numbers but may
  // differ in zero signs. Those come from floating sines and cosines that are tiny rather than
  // exactly zero.
  const Case cases[] = {
      {90, 842, 595, "0.00000 -1.00000 1.00000 0.00000 0.00000 595.00000 cm "},
      {-270, 842, 595, "-0.00000 -1.00000 1.00000 -0.00000 0.00000 595.00000 cm "},
      {180, 595, 842, "-1.00000 -0.00000 0.00000 -1.00000 595.00000 842.00000 cm "},
      {-180, 595, 842, "-1.00000 0.00000 -0.00000 -1.00000 595.00000 842.00000 cm "},
      {270, 842, 595, "-0.00000 1.00000 -1.00000 -0.00000 842.00000 0.00000 cm "},
      {-90, 842, 595, "0.00000 1.00000 -1.00000 0.00000 842.00000 0.00000 cm "},
      {45, 100, 100, "0.70711 -0.70711 0.70711 0.70711 0.00000 0.00000 cm "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ContentBytesForPageRotation(c.rotation, c.w, c.h), c.expected) << c.rotation;
}

}  // namespace
}  // namespace imposer::booklet

/*
 * Builds placement matrices in PDF's row-vector convention, where [x y 1] times the matrix gives a
 * point's new place, so in S x R x T the scale acts first. PageRotationMatrix turns content by the
 * negative of a page's /Rotate and adds a move that brings the turned box back to the origin.
 * ContentBytesForPageRotation prints that matrix as a cm operator.
 */
#include "pdf/booklet/transform.hpp"

#include <cmath>

namespace imposer::booklet {

namespace {

Matrix3 Identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

Matrix3 Multiply(const Matrix3& a, const Matrix3& b) {
  Matrix3 m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += a[i][k] * b[k][j];
      m[i][j] = sum;
    }
  return m;
}

}  // namespace

Matrix3 CalcTransformMatrix(double sx, double sy, double sin, double cos, double dx, double dy) {
  Matrix3 scale = Identity();
  scale[0][0] = sx;
  scale[1][1] = sy;
  Matrix3 turn = Identity();
  turn[0][0] = cos;
  turn[0][1] = sin;
  turn[1][0] = -sin;
  turn[1][1] = cos;
  Matrix3 move = Identity();
  move[2][0] = dx;
  move[2][1] = dy;
  // The third row of scale x turn is [0 0 1], so the product's third row is exactly dx, dy: e and
  // f are never mixed with the scale or the turn.
  return Multiply(Multiply(scale, turn), move);
}

vexlor::Matrix CmOperands(const Matrix3& m) {
  return {m[0][0], m[0][1], m[1][0], m[1][1], m[2][0], m[2][1]};
}

Matrix3 PageRotationMatrix(int rotation, double w, double h) {
  double tx = 0, ty = 0;
  // Each case moves the turned box back to the origin. For 90 with w 842 and h 595, the content
  // lands below the x axis and is raised by h, giving "0 -1 1 0 0 595". Angles that are not
  // quarter turns get no move.
  switch (rotation) {
    case 90:
    case -270:
      ty = h;
      break;
    case 180:
    case -180:
      tx = w;
      ty = h;
      break;
    case 270:
    case -90:
      tx = w;
      break;
    default:
      break;
  }
  // Viewers turn a page clockwise by /Rotate, while CalcTransformMatrix turns counter-clockwise,
  // hence the minus sign.
  const double angle = -rotation * kRadiansPerDegree;
  return CalcTransformMatrix(1, 1, std::sin(angle), std::cos(angle), tx, ty);
}

base::Result<std::string> ContentBytesForPageRotation(int rotation, double w, double h) {
  vexlor::ContentWriter out;
  out.Concat(CmOperands(PageRotationMatrix(rotation, w, h)));
  return out.Take();
}

}  // namespace imposer::booklet

#pragma once
// Placement matrices, built as row-vector 3 x 3 products the way PDF
// composes transformations.
#include <array>
#include <string>

#include "base/error.hpp"
#include "pdf/vexlor/content_writer.hpp"

namespace imposer::booklet {

using Matrix3 = std::array<std::array<double, 3>, 3>;

// Degrees to radians with the factor every placement uses.
inline constexpr double kRadiansPerDegree = 0.017453292519943295;

// S x R x T: scale by (sx, sy), turn by the angle of (sin, cos) counter-clockwise,
// then move by (dx, dy). Multiplied out term by term, so an exact zero keeps
// the sign a product of matrices gives it.
Matrix3 CalcTransformMatrix(double sx, double sy, double sin, double cos, double dx, double dy);

// The six entries the "cm" operator takes.
vexlor::Matrix CmOperands(const Matrix3& m);

// The matrix turning a page's content by `rotation` degrees into its box of
// the shown width and height, as a viewer shows a page of that /Rotate.
Matrix3 PageRotationMatrix(int rotation, double w, double h);

// "a b c d e f cm " turning a page's content by `rotation` degrees into its
// box of the shown width and height, as a viewer shows a page of that /Rotate.
base::Result<std::string> ContentBytesForPageRotation(int rotation, double w, double h);

}  // namespace imposer::booklet

#pragma once
// Sizes between the two units of the service: millimetres, as clients give
// and are told them, and points, as the PDF engine measures them.
#include "pdf/vexlor/geometry.hpp"
#include "server/api/records.hpp"

namespace imposer::utils {

constexpr vexlor::Dim ToPoints(const api::Size& mm) {
  return {vexlor::MmToPoints(mm.width), vexlor::MmToPoints(mm.height)};
}

constexpr api::Size ToMm(vexlor::Dim points) {
  return {vexlor::PointsToMm(points.width), vexlor::PointsToMm(points.height)};
}

}  // namespace imposer::utils

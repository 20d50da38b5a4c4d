/*
 * Decides how a source page is scaled onto its output page. First the resized size is checked
 * against the output. Then an input already at the resized size keeps its natural size. Otherwise
 * one dimension, chosen by the input's shape, gives a relative factor.
 */
#include "server/imposer/pdf_resize/get_scale.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace imposer::pdf_resize {
namespace {

// Serves twice: as an absolute slack in millimetres on the output check, and as a relative 0.1 %
// on the natural-size test.
constexpr double kTolerance = 0.001;

// A zero target counts as no difference, so a zero resized dimension never blocks the natural-size
// case.
double RelativeDifference(double from, double to) { return to == 0 ? 0 : std::abs(from - to) / to; }

}  // namespace

base::Result<vexlor::StampScale> GetScale(const api::Size& input, const api::Size& resized,
                                          const api::Size& output) {
  if (resized.width > output.width + kTolerance || resized.height > output.height + kTolerance)
    return base::Fail(fmt::format(
        "unsupported resize - must have resized <= output. input:{}, resized:{}, out:{}mm",
        input.String(), resized.String(), output.String()));
  if (RelativeDifference(input.width, resized.width) < kTolerance &&
      RelativeDifference(input.height, resized.height) < kTolerance)
    return vexlor::StampScale{.factor = 1, .absolute = true};
  // Equal sides go by width. The cap matters because the slack allows resized 210.0005 over output
  // 210, which would exceed 1.
  const double factor =
      input.height > input.width ? resized.height / output.height : resized.width / output.width;
  return vexlor::StampScale{.factor = std::min(factor, 1.0), .absolute = false};
}

}  // namespace imposer::pdf_resize

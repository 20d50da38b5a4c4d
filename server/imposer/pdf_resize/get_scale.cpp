#include "server/imposer/pdf_resize/get_scale.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace imposer::pdf_resize {
namespace {

constexpr double kTolerance = 0.001;

double RelativeDifference(double from, double to) { return to == 0 ? 0 : std::abs(from - to) / to; }

}  // namespace

base::Result<scale> getScale(const api::Size& input, const api::Size& resized,
                             const api::Size& output) {
  if (resized.width > output.width + kTolerance || resized.height > output.height + kTolerance)
    return base::fail(fmt::format(
        "unsupported resize - must have resized <= output. input:{}, resized:{}, out:{}mm",
        input.String(), resized.String(), output.String()));
  if (RelativeDifference(input.width, resized.width) < kTolerance &&
      RelativeDifference(input.height, resized.height) < kTolerance)
    return scale{.scale = 1, .isAbs = true};
  const double factor =
      input.height > input.width ? resized.height / output.height : resized.width / output.width;
  return scale{.scale = std::min(factor, 1.0), .isAbs = false};
}

}  // namespace imposer::pdf_resize

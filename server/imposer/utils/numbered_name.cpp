/*
 * Builds a numbered document's file name from its page count and the size's own text, and sizes
 * its page numbers from the shorter side.
 */
#include "server/imposer/utils/numbered_name.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "pdf/vexlor/geometry.hpp"

namespace imposer::utils {

std::string GenerateNumberedPagesFilename(std::int64_t pages, const api::Size& size) {
  return fmt::format("numbered-p{}-{}.pdf", pages, size.String());
}

int PageNumberFontSize(double width_mm, double height_mm) {
  return static_cast<int>(std::lround(std::min(width_mm, height_mm) * 0.33 * vexlor::kPointsPerMm));
}

}  // namespace imposer::utils

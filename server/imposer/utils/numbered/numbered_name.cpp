#include "server/imposer/utils/numbered/numbered_name.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/shortest_float.hpp"
#include "pdf/vexlor/colour.hpp"
#include "pdf/vexlor/geometry.hpp"

namespace imposer::utils {
namespace {

// One decimal, as the size text has it, when that names exactly this side;
// otherwise the shortest text that reads back to it, so that no two sizes
// share a name.
std::string SideText(double mm) {
  char text[400];  // the largest double has 309 integer digits
  const auto written = std::to_chars(text, text + sizeof text, mm, std::chars_format::fixed, 1);
  const std::string_view tenths(text, static_cast<std::size_t>(written.ptr - text));
  double back = 0;
  std::from_chars(tenths.data(), tenths.data() + tenths.size(), back);
  if (!std::isfinite(mm) || back == mm) return std::string(tenths);
  return base::FormatShortest(mm, base::kValueTextLayout);
}

}  // namespace

base::Result<std::string> GenerateNumberedPagesFilename(std::int64_t pages, const api::Size& size,
                                                        std::string_view background) {
  std::string suffix;
  if (!background.empty()) {
    auto hex = vexlor::ColourHexDigits(background);
    if (!hex) return base::Fail(hex.error());
    if (*hex != "ffffff") suffix = "-bg" + *hex;
  }
  return fmt::format("numbered-p{}-{}x{}{}.pdf", pages, SideText(size.width), SideText(size.height),
                     suffix);
}

int PageNumberFontSize(double width_mm, double height_mm) {
  return static_cast<int>(std::lround(std::min(width_mm, height_mm) * 0.33 * vexlor::kPointsPerMm));
}

}  // namespace imposer::utils

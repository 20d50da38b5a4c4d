// Size comparisons with a tolerance, orientation and the size text.
#include <cmath>
#include <cstdio>
#include <string>

#include "server/api/records.hpp"

namespace imposer::api {

namespace {
// Relative tolerance of Equal and absolute tolerance (mm) of LargerWithTol.
constexpr double kSizeTolerance = 0.001;
}  // namespace

double AbsPctDiff(double a, double b) {
  if (b == 0) return 0;
  return std::fabs(a - b) / b;
}

bool Size::Equal(const Size& other) const {
  return AbsPctDiff(width, other.width) < kSizeTolerance &&
         AbsPctDiff(height, other.height) < kSizeTolerance;
}

bool Size::Larger(const Size& other) const { return width > other.width || height > other.height; }

bool Size::LargerWithTol(const Size& other) const {
  return width > other.width + kSizeTolerance || height > other.height + kSizeTolerance;
}

api::Orientation Size::Orientation() const {
  return Landscape() ? api::Orientation::Of("landscape") : api::Orientation::Of("portrait");
}

// printf's %.1f rounds the exact binary value correctly, ties to even, which
// is the form file names and messages rely on; fmt is not used for that reason.
std::string Size::String() const {
  char small[64];
  const int n = std::snprintf(small, sizeof small, "%0.1fx%0.1f", width, height);
  if (n < static_cast<int>(sizeof small)) return std::string(small, n);
  std::string text(static_cast<std::size_t>(n), '\0');  // huge magnitudes print every integer digit
  std::snprintf(text.data(), text.size() + 1, "%0.1fx%0.1f", width, height);
  return text;
}

}  // namespace imposer::api

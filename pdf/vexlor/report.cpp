/*
 * Keeps a list of page sizes that are distinct within a tolerance, in the order first seen.
 */
#include "pdf/vexlor/report.hpp"

#include <algorithm>
#include <cmath>

namespace imposer::vexlor {

void AddDistinctSize(std::vector<Dim>& sizes, Dim size) {
  const bool known = std::any_of(sizes.begin(), sizes.end(), [&](const Dim& s) {
    // Both sides must match, so 595.004 x 842 counts as 595 x 842.
    return std::abs(s.width - size.width) <= kSameSizeTolerance &&
           std::abs(s.height - size.height) <= kSameSizeTolerance;
  });
  if (!known) sizes.push_back(size);
}

}  // namespace imposer::vexlor

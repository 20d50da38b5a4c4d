/*
 * Lays out the colour bar. It counts the whole ink zones in the printed width, centres that many
 * zones on it, centres one set of patches in each zone and the two rows in the band, and emits
 * each set's patches upper row first.
 */
#include "server/imposer/prepress/colour_bar.hpp"

#include <algorithm>
#include <cmath>

namespace imposer::prepress {

std::vector<Patch> PlaceColourBar(double printed_left, double printed_right,
                                  const vexlor::Rect& band) {
  // A hair of tolerance: a width of whole zones given in millimetres counts
  // them all.
  const double zones = std::floor((printed_right - printed_left) / kInkZone + 1e-9);
  const int sets = std::max(1, static_cast<int>(zones));
  // A printed width of 320 mm is exactly 10 zones of 32 mm, so strip_left equals printed_left.
  const double strip_left = (printed_left + printed_right - sets * kInkZone) / 2;
  const double set_width = kColourBarColumns * kPatchSize;
  const double top = (band.lly + band.ury + kColourBarRows * kPatchSize) / 2;
  std::vector<Patch> patches;
  patches.reserve(static_cast<std::size_t>(sets) * kColourBarSet.size());
  for (int set = 0; set < sets; ++set) {
    const double left = strip_left + set * kInkZone + (kInkZone - set_width) / 2;
    for (std::size_t i = 0; i < kColourBarSet.size(); ++i) {
      const double x = left + static_cast<double>(i % kColourBarColumns) * kPatchSize;
      // Row i / 6 steps down from `top`.
      const double y = top - static_cast<double>(i / kColourBarColumns + 1) * kPatchSize;
      patches.push_back({{x, y, x + kPatchSize, y + kPatchSize}, kColourBarSet[i]});
    }
  }
  return patches;
}

}  // namespace imposer::prepress

/*
 * Computes where a page sits in a cell. BestFitRectIntoRect first keeps pages that already fit at
 * their own size, then chooses by the source's aspect between the landscape and portrait helpers,
 * which fill either the cell's width or its height and, with enforce, add a quarter turn.
 */
#include "pdf/booklet/best_fit.hpp"

namespace imposer::booklet {

namespace {

// as and ad are the width/height ratios of source and destination; a landscape destination fills
// its width when the source is wider than it, else its height.
BestFit FitLandscape(double dw, double dh, double as, double ad, bool enforce) {
  if (ad > 1) {
    if (as > ad) return {dw, dw / as, 0, (dh - dw / as) / 2, 0};
    return {as * dh, dh, (dw - as * dh) / 2, 0, 0};
  }
  if (!enforce) return {dw, dw / as, 0, (dh - dw / as) / 2, 0};
  // Turned case, example 400x200 into 100x300: ad 1/3 is not above 1/as 0.5, so h takes the cell
  // width 100, w=200 runs up, dy=(300-200)/2=50.
  if (ad > 1 / as) return {dh, dh / as, (dw - dh / as) / 2, 0, 90};
  return {as * dw, dw, 0, (dh - as * dw) / 2, 90};
}

BestFit FitPortrait(double dw, double dh, double as, double ad, bool enforce) {
  if (ad < 1) {
    if (ad > as) return {as * dh, dh, (dw - as * dh) / 2, 0, 0};
    return {dw, dw / as, 0, (dh - dw / as) / 2, 0};
  }
  if (!enforce) return {as * dh, dh, (dw - as * dh) / 2, 0, 0};
  if (1 / as > ad) return {as * dw, dw, 0, (dh - as * dw) / 2, 90};
  return {dh, dh / as, (dw - dh / as) / 2, 0, 90};
}

}  // namespace

BestFit BestFitRectIntoRect(const vexlor::Rect& source, const vexlor::Rect& destination,
                            bool enforce, bool scale_up) {
  const double sw = source.Width(), sh = source.Height();
  const double dw = destination.Width(), dh = destination.Height();
  if (!scale_up && dw >= sw && dh >= sh) {
    // Small pages keep their size and orientation, centred.
    return {sw, sh, dw * 0.5 - 0.5 * sw, dh * 0.5 - 0.5 * sh, 0};
  }
  const double as = sw / sh, ad = dw / dh;
  if (as > 1) return FitLandscape(dw, dh, as, ad, enforce);
  if (as < 1) return FitPortrait(dw, dh, as, ad, enforce);
  // A square source: the destination's shorter side sets both drawn sides.
  if (ad < 1) return {dw, dw, 0, (dh - dw / as) / 2, 0};
  return {dh, dh, (dw - as * dh) / 2, 0, 0};
}

}  // namespace imposer::booklet

/*
 * Reads a page's trim and bleed boxes for print production, with the bleed grown to enclose the
 * trim.
 */
#include "pdf/vexlor/print_boxes.hpp"

#include <algorithm>

namespace imposer::vexlor {

PrintBoxes ReadPrintBoxes(const Page& page) {
  const PageGeometry& g = page.Geometry();
  const Rect& trim = g.trim_box;
  const Rect& bleed = g.bleed_box;
  // Each bleed edge takes the outer of the two boxes.
  return {.trim = trim,
          .bleed = {std::min(bleed.llx, trim.llx), std::min(bleed.lly, trim.lly),
                    std::max(bleed.urx, trim.urx), std::max(bleed.ury, trim.ury)},
          .given = trim != g.crop_box || bleed != g.crop_box};
}

}  // namespace imposer::vexlor

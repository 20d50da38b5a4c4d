#pragma once
// Where a page is cut and how far its artwork reaches, as print production
// reads a page.
#include "pdf/vexlor/geometry.hpp"
#include "pdf/vexlor/page.hpp"

namespace imposer::vexlor {

// Both in the page's default user space, unturned by /Rotate.
struct PrintBoxes {
  Rect trim;           // PageGeometry::trim_box
  Rect bleed;          // PageGeometry::bleed_box grown to hold the trim
  bool given = false;  // either differs from the crop box
};

PrintBoxes ReadPrintBoxes(const Page& page);

}  // namespace imposer::vexlor

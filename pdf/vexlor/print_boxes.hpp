#pragma once
// Where a page is cut and how far its artwork reaches, as print production
// reads a page.
#include "pdf/vexlor/geometry.hpp"
#include "pdf/vexlor/page.hpp"

namespace imposer::vexlor {

// Both in the page's default user space, unturned by /Rotate.
struct PrintBoxes {
  Rect trim;   // the TrimBox, else the crop box, within the media box
  Rect bleed;  // the BleedBox, else the crop box, within the media box, grown to hold the trim
  bool given = false;  // the page has a usable TrimBox or BleedBox of its own
};

PrintBoxes ReadPrintBoxes(const Page& page);

}  // namespace imposer::vexlor

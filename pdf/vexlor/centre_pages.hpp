#pragma once
// Pages made larger in place, what they showed drawn in their middle.
#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/geometry.hpp"

namespace imposer::vexlor {

// Makes every page of `doc` a page of `size` (media box at the origin, no
// other box, no /Rotate) that draws what the page showed, its crop box turned
// by its /Rotate, centred at its natural size. What it showed becomes a form
// of the same document (ImportPageAsForm), its one content stream kept as it
// is encoded, so nothing is copied or decoded however much the pages draw.
// Page entries that belong to the old page (annotations, its group, its
// thumbnail) go, as on a new page. Fails, with no page changed, for a
// document of PDF version 2.0 (ErrPdfV2Unsupported, as stamping its pages
// fails) and when a page is larger than `size`.
base::Result<void> CentrePagesOn(Document& doc, Dim size);

}  // namespace imposer::vexlor

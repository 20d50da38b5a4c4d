#pragma once
// Blank pages rendered from page descriptions: a size and a background colour.
#include <span>
#include <string>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/geometry.hpp"

namespace imposer::vexlor {

struct BlankPage {
  Dim size;                // points, as the page is shown
  std::string background;  // a colour text of ParseColour
};

// Every description is checked before anything is made: a side that is not
// a positive finite number fails with `vexlor: blank page size <w>x<h> is
// not positive and finite`, a colour with ParseColour's error. Then each page is
// appended to the document's page tree in order, its media box and crop box
// [0 0 width height], its content a
// rectangle over the crop box filled and stroked in the background colour;
// pages of one size and colour share that content stream.
base::Result<void> AppendBlankPages(Document& doc, std::span<const BlankPage> pages);

}  // namespace imposer::vexlor

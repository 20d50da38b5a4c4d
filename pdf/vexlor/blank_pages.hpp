#pragma once
// Blank pages rendered from page descriptions: a named paper size and a
// background colour.
#include <span>
#include <string>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"

namespace imposer::vexlor {

struct BlankPage {
  std::string paperSize;   // a name of the paper-size registry ("A4", "customSize-...L")
  std::string background;  // a colour text of ParseColour
};

// Every description is checked before anything is made: an unregistered
// paper size fails with `vexlor: unknown paper size "<name>"`, a colour with
// ParseColour's error. Then each page is appended to the document's page
// tree in order, its media box and crop box the paper size, its content a
// rectangle over the crop box filled and stroked in the background colour;
// pages of one size and colour share that content stream.
base::Result<void> AppendBlankPages(Document& doc, std::span<const BlankPage> pages);

}  // namespace imposer::vexlor

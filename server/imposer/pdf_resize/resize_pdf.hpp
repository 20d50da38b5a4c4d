#pragma once
// Every page of a PDF put onto a new page of another size.
#include <memory>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/imposer/pdf_resize/positioner.hpp"

namespace imposer::pdf_resize {

// A document of `pages` white pages of the output size, page i showing page
// i of `source` scaled by GetScale and placed where `anchor_of` says. Sizes
// in millimetres. Each source page is imported once as a form; the result
// shares `source`, which draws its pages. An impossible resize is refused
// before the source is used.
base::Result<vexlor::Document> ResizeDocument(std::shared_ptr<const vexlor::Document> source,
                                              int pages, const AnchorOfPage& anchor_of,
                                              double input_width, double input_height,
                                              double resized_width, double resized_height,
                                              double output_width, double output_height);

// A failed resize of the source, as clients know it ("reisze" as misspelt:
// clients match this text).
base::Error SourceResizeError(const base::Error& cause);

// Pages that keep their bleed, made in place: each page becomes the output
// size plus `bleed_mm` on every side, its MediaBox and BleedBox, with the
// output size inset by `bleed_mm` as its TrimBox. What the page showed, its
// trim box (its crop box when it has no TrimBox) with its artwork up to its
// bleed box, is scaled and anchored (`anchor_of`) on that trim as
// ResizeDocument places a crop box on its page, `input` being the source's trim size, and cut at
// the new bleed box. Its content is kept as it is (vexlor::EmptyPagesIntoForms). Sizes in
// millimetres.
base::Result<void> ResizeToTrimInPlace(vexlor::Document& doc, const AnchorOfPage& anchor_of,
                                       const api::Size& input, const api::Size& resized,
                                       const api::Size& output, double bleed_mm);

}  // namespace imposer::pdf_resize

#pragma once
// Every page of a PDF put onto a new page of another size.
#include <memory>
#include <string>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/imposer/pdf_resize/positioner.hpp"

namespace imposer::pdf_resize {

// A document of `pages` white pages of the output size, page i showing page
// i of the PDF at `path` scaled by GetScale and placed where `positioner`
// (centred when null) says. Sizes in millimetres. The source is read once;
// each of its pages is imported once as a form.
base::Result<vexlor::Document> ResizePdf(const std::string& path, int pages,
                                         const Positioner* positioner, double input_width,
                                         double input_height, double resized_width,
                                         double resized_height, double output_width,
                                         double output_height);

// The same for a document already in memory, shared with the result, which
// draws its pages.
base::Result<vexlor::Document> ResizeDocument(std::shared_ptr<const vexlor::Document> source,
                                              int pages, const Positioner* positioner,
                                              double input_width, double input_height,
                                              double resized_width, double resized_height,
                                              double output_width, double output_height);

// Pages that keep their bleed: each output page is the output size plus
// `bleed_mm` on every side, its MediaBox and BleedBox, with the output size
// inset by `bleed_mm` as its TrimBox. Each source page's trim box (its crop box
// when it has no TrimBox) is scaled and anchored on that trim as
// ResizeDocument places a crop box on its page, `input` being the source's
// trim size; its artwork up to its bleed box comes along and is cut at the
// output page's bleed box. Sizes in millimetres.
base::Result<vexlor::Document> ResizeDocumentToTrim(std::shared_ptr<const vexlor::Document> source,
                                                    int pages, const Positioner* positioner,
                                                    const api::Size& input,
                                                    const api::Size& resized,
                                                    const api::Size& output, double bleed_mm);

}  // namespace imposer::pdf_resize

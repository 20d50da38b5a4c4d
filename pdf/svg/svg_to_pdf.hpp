#pragma once
// Draws an SVG document into a one-page PDF held in memory. The drawing may
// refer to nothing outside its own text: references to files or network
// addresses draw nothing.
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace imposer::svg {

struct PdfPage {
  double width_pt = 0;
  double height_pt = 0;
};

// The PDF bytes of one page of `page` size with the SVG drawn on it, its
// top-left corner at the page's top-left corner and `points_per_unit` points
// for each unit of the SVG's own width and height. Text that is not an SVG
// document, or a drawing without a width and height of its own, is an error
// carrying the renderer's message. The renderer runs in the calling process:
// a drawing can take any amount of memory and time, so the caller bounds the
// process it runs in (the service renders in its PDF workers).
base::Result<std::string> RenderPdf(std::string_view svg_text, PdfPage page,
                                    double points_per_unit);

}  // namespace imposer::svg

#pragma once
// A one-page PDF held in memory, drawn with cairo: the one place that makes
// a PDF surface, draws on it, finishes it and checks cairo's status.
#include <cairo.h>

#include <functional>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace imposer::cairo {

struct PageSize {
  double width_pt = 0;
  double height_pt = 0;
};

// Draws the page on `cr`, whose user space is the page's in points from its
// top-left corner. A failure it returns ends the page.
using PageDrawing = std::function<base::Result<void>(cairo_t* cr)>;

// The bytes of a PDF of one page of `size` with `draw`'s drawing on it. A
// failure of `draw` comes back as it is; cairo's own, named by `label` (what
// is drawn), as "<label>: new pdf: <status>" (the surface was refused),
// "<label>: draw: <status>" (the context failed while drawing) or
// "<label>: close: <status>" (writing the file out failed), <status> being
// cairo's text for it.
base::Result<std::string> OnePagePdf(std::string_view label, PageSize size,
                                     const PageDrawing& draw);

}  // namespace imposer::cairo

/*
 * Renders one PDF page into a string. A PDF surface streams its output through AppendToString into
 * a local string, and the caller's drawing runs on a context over that surface. The surface is
 * then finished and the bytes returned. cairo's status is checked after each step, and each
 * failure is labelled by its step.
 */
#include "pdf/cairo/one_page_pdf.hpp"

#include <cairo-pdf.h>

#include <memory>

#include "pdf/cairo/cairo_owners.hpp"

namespace imposer::cairo {
namespace {

base::Error CairoError(std::string_view label, std::string_view step, cairo_status_t status) {
  std::string text(label);
  text += ": ";
  text += step;
  text += ": ";
  text += cairo_status_to_string(status);
  return base::Error(std::move(text));
}

// This is cairo's write callback. `closure` is the string the surface was created with, so every
// chunk cairo writes lands in `bytes`. It never reports a write failure.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

base::Result<std::string> OnePagePdf(std::string_view label, PageSize size,
                                     const PageDrawing& draw) {
  std::string bytes;
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_pdf_surface_create_for_stream(AppendToString, &bytes, size.width_pt, size.height_pt));
  if (auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
    return base::Fail(CairoError(label, "new pdf", status));
  {
    // Released before the surface is finished, so nothing draws on a finished page.
    std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
    if (auto drawn = draw(cr.get()); !drawn) return base::Fail(drawn.error());
    if (auto status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS)
      return base::Fail(CairoError(label, "draw", status));
  }
  // Finishing writes the rest of the file through the callback, and only then are the bytes
  // complete.
  cairo_surface_finish(surface.get());
  if (auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
    return base::Fail(CairoError(label, "close", status));
  return bytes;
}

}  // namespace imposer::cairo

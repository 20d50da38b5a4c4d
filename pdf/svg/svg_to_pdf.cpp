#include "pdf/svg/svg_to_pdf.hpp"

#include <cairo-pdf.h>
#include <librsvg/rsvg.h>

#include <memory>
#include <string>

#include "pdf/svg/cairo_owners.hpp"

namespace imposer::svg {
namespace {

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

base::Error RendererError(std::string_view what, GError* raw) {
  std::unique_ptr<GError, GErrorFree> error(raw);
  std::string text = "svg: ";
  text += what;
  text += ": ";
  text += error ? error->message : "unknown failure";
  return base::Error(std::move(text));
}

base::Error CairoError(std::string_view what, cairo_status_t status) {
  std::string text = "svg: ";
  text += what;
  text += ": ";
  text += cairo_status_to_string(status);
  return base::Error(std::move(text));
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Parsed from a stream with no base file: librsvg then refuses every
// reference to another resource (files, network), except data: URLs inside
// the text itself. Its default parser limits stay on (no UNLIMITED flag),
// which bound entity expansion and nesting.
base::Result<std::unique_ptr<RsvgHandle, GObjectUnref>> Parse(std::string_view svg_text) {
  std::unique_ptr<GInputStream, GObjectUnref> stream(g_memory_input_stream_new_from_data(
      svg_text.data(), static_cast<gssize>(svg_text.size()), nullptr));
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_stream_sync(
      stream.get(), /*base_file=*/nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error));
  if (!handle) return base::Fail(RendererError("parse", error));
  return handle;
}

}  // namespace

base::Result<std::string> RenderPdf(std::string_view svg_text, PdfPage page,
                                    double points_per_unit) {
  auto handle = Parse(svg_text);
  if (!handle) return base::Fail(handle.error());

  double width = 0;
  double height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle->get(), &width, &height))
    return base::Fail("svg: the drawing has no width and height of its own");

  std::string bytes;
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_pdf_surface_create_for_stream(AppendToString, &bytes, page.width_pt, page.height_pt));
  if (auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
    return base::Fail(CairoError("new pdf", status));
  {
    std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, width * points_per_unit, height * points_per_unit};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(handle->get(), cr.get(), &viewport, &error))
      return base::Fail(RendererError("render", error));
    if (auto status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS)
      return base::Fail(CairoError("render", status));
  }
  cairo_surface_finish(surface.get());
  if (auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
    return base::Fail(CairoError("close", status));
  return bytes;
}

}  // namespace imposer::svg

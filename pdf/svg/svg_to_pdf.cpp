#include "pdf/svg/svg_to_pdf.hpp"

#include <librsvg/rsvg.h>

#include <memory>
#include <string>

#include "pdf/cairo/cairo_owners.hpp"
#include "pdf/cairo/one_page_pdf.hpp"

namespace imposer::svg {
namespace {

using cairo::GObjectUnref;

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

  return cairo::OnePagePdf(
      "svg", {page.width_pt, page.height_pt},
      [&handle, width, height, points_per_unit](cairo_t* cr) -> base::Result<void> {
        const RsvgRectangle viewport{0, 0, width * points_per_unit, height * points_per_unit};
        GError* error = nullptr;
        if (!rsvg_handle_render_document(handle->get(), cr, &viewport, &error))
          return base::Fail(RendererError("render", error));
        return {};
      });
}

}  // namespace imposer::svg

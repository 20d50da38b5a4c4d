#pragma once
// Owners of the GLib and cairo objects that draw into one-page PDFs: each
// releases its object the way its library asks.
#include <cairo.h>
#include <glib-object.h>

namespace imposer::cairo {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDestroy {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

}  // namespace imposer::cairo

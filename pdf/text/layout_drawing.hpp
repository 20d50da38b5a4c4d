#pragma once
// A laid-out line drawn onto a cairo PDF surface with no marked content of
// its own, so that the text a page marks it with (ActualText around the
// form that shows it) is what a reader takes.
#include <cairo.h>
#include <pango/pango.h>

namespace imposer::text {

// Draws `layout` where pango_cairo_show_layout draws it, glyph for glyph.
// The surface is told a cluster's text only where it can map the cluster's
// one glyph to it; elsewhere (several glyphs to a cluster, a glyph met
// before with other text) it would mark the glyphs with a span of their
// text, which readers take for the end of the span around the whole line,
// so those glyphs are drawn without text. A character that draws no glyph
// of its own (a joiner, a variation selector) joins the cluster before it.
void ShowLayoutUnmarked(cairo_t* cr, PangoLayout* layout);

}  // namespace imposer::text

/*
 * Lays out one line of UTF-8 with pango in kLineFamily at an absolute size, unhinted and
 * unrounded, as a single left-to-right paragraph, and swaps any character that shaped to an
 * unknown glyph for kReplacementCharacter before anything is measured. MeasureLine and RenderLine
 * both go through LayOut and Measure, so the metrics a caller measures are the ones RenderLine
 * sizes its page from and returns. RenderLine hands the layout to cairo::OnePagePdf, which draws
 * it with ShowLayoutUnmarked after the layout has been updated for the target context.
 */
#include "pdf/text/line_pdf.hpp"

#include <pango/pangocairo.h>

#include <memory>
#include <set>
#include <string>

#include "pdf/cairo/cairo_owners.hpp"
#include "pdf/cairo/one_page_pdf.hpp"
#include "pdf/text/layout_drawing.hpp"

namespace imposer::text {
namespace {

using cairo::GObjectUnref;

struct FontDescriptionFree {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct FontOptionsDestroy {
  void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};

using Layout = std::unique_ptr<PangoLayout, GObjectUnref>;

// A character that no installed font has would be drawn as a box of its
// hex digits, which a reader takes for those digits. The line is laid out
// again with kReplacementCharacter in its place.
void ReplaceMissingCharacters(PangoLayout* layout) {
  // When every character found a glyph, the layout is kept as shaped and nothing is laid out
  // again.
  if (pango_layout_get_unknown_glyphs_count(layout) == 0) return;
  std::set<gunichar> missing;
  // Pango stores the missing character itself in an unknown glyph, under PANGO_GLYPH_UNKNOWN_FLAG.
  // Masking off the flag recovers the character, so `missing` holds characters, not glyph ids. For
  // example, U+E000 arrives as PANGO_GLYPH_UNKNOWN_FLAG | 0xE000.
  for (GSList* line = pango_layout_get_lines_readonly(layout); line; line = line->next)
    for (GSList* run = static_cast<PangoLayoutLine*>(line->data)->runs; run; run = run->next) {
      const PangoGlyphString* glyphs = static_cast<PangoGlyphItem*>(run->data)->glyphs;
      for (int i = 0; i < glyphs->num_glyphs; ++i)
        if (const PangoGlyph glyph = glyphs->glyphs[i].glyph; glyph & PANGO_GLYPH_UNKNOWN_FLAG)
          missing.insert(glyph & ~PANGO_GLYPH_UNKNOWN_FLAG);
    }
  std::string text;
  for (const char* at = pango_layout_get_text(layout); *at; at = g_utf8_next_char(at)) {
    const char* next = g_utf8_next_char(at);
    text.append(missing.contains(g_utf8_get_char(at)) ? kReplacementCharacter
                                                      : std::string_view(at, next - at));
  }
  // Setting the text reshapes the whole layout. This runs once, and the new text is not checked
  // again.
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
}

// The line laid out with unhinted metrics, so that its measure is the one
// the vector output draws, whatever surface it is drawn on.
Layout LayOut(std::string_view utf8, double size) {
  // Each call makes its own context, so the font options set here never reach the default font
  // map's other users.
  std::unique_ptr<PangoContext, GObjectUnref> context(
      pango_font_map_create_context(pango_cairo_font_map_get_default()));
  std::unique_ptr<cairo_font_options_t, FontOptionsDestroy> options(cairo_font_options_create());
  // Metric hinting off and unrounded glyph positions make widths scale linearly with size: a line
  // at 12 pt is twice as wide as at 6 pt.
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context.get(), options.get());
  pango_context_set_round_glyph_positions(context.get(), FALSE);
  // With a fixed left-to-right base and auto_dir off below, an Arabic line is still a
  // left-to-right paragraph holding a right-to-left run.
  pango_context_set_base_dir(context.get(), PANGO_DIRECTION_LTR);
  Layout layout(pango_layout_new(context.get()));
  std::unique_ptr<PangoFontDescription, FontDescriptionFree> font(pango_font_description_new());
  const std::string family(kLineFamily);
  pango_font_description_set_family(font.get(), family.c_str());
  // The size is in pango units, points times PANGO_SCALE (1024), so 6 pt becomes 6144.
  pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), font.get());
  // In single paragraph mode, line separators in the text are drawn as glyphs rather than starting
  // new lines, so the layout keeps one line.
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
  pango_layout_set_auto_dir(layout.get(), FALSE);
  // The text must be set and shaped before ReplaceMissingCharacters, which reads the unknown
  // glyphs of the shaped runs.
  pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
  ReplaceMissingCharacters(layout.get());
  return layout;
}

LineMetrics Measure(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  const double height = static_cast<double>(logical.height) / PANGO_SCALE;
  return {static_cast<double>(logical.width) / PANGO_SCALE, baseline, height - baseline};
}

}  // namespace

LineMetrics MeasureLine(std::string_view utf8, double size) {
  // The layout is made afresh and dropped after measuring, with the same settings RenderLine uses,
  // so the two agree.
  return Measure(LayOut(utf8, size).get());
}

base::Result<LinePdf> RenderLine(std::string_view utf8, double size) {
  Layout layout = LayOut(utf8, size);
  const LineMetrics extent = Measure(layout.get());
  // The page is exactly the line's advance wide and ascent plus descent high, taken from the same
  // `extent` that is returned as metrics.
  auto bytes = cairo::OnePagePdf("text", {extent.width, extent.ascent + extent.descent},
                                 [&layout](cairo_t* cr) -> base::Result<void> {
                                   // This brings the layout's context in line with the cairo
                                   // target before drawing, since the layout was made for a
                                   // context of the default font map.
                                   pango_cairo_update_layout(cr, layout.get());
                                   ShowLayoutUnmarked(cr, layout.get());
                                   return {};
                                 });
  // The renderer's error is passed on as it is.
  if (!bytes) return base::Fail(bytes.error());
  return LinePdf{.bytes = std::move(*bytes), .metrics = extent};
}

}  // namespace imposer::text

#include "pdf/text/layout_drawing.hpp"

#include <cairo-ft.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace imposer::text {
namespace {

// Characters of a run and the glyphs drawing them, in the run's visual order.
struct Cluster {
  int begin = 0;  // bytes of the layout's text
  int end = 0;
  std::vector<cairo_glyph_t> glyphs;
};

bool Drawn(PangoGlyph glyph) {
  return glyph != PANGO_GLYPH_EMPTY && (glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0;
}

// The clusters of `run` in the order of the text, each glyph placed as
// pango's cairo renderer places it from (x, y) in points; a character that
// draws no glyph joins the cluster before it, or after it at the run's start.
std::vector<Cluster> ClustersOf(const char* text, PangoGlyphItem* run, double x, double y) {
  const PangoGlyphString* glyphs = run->glyphs;
  std::vector<cairo_glyph_t> placed(static_cast<std::size_t>(glyphs->num_glyphs));
  int x_position = 0;
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphGeometry& at = glyphs->glyphs[i].geometry;
    placed[i] = {glyphs->glyphs[i].glyph,
                 x + static_cast<double>(x_position + at.x_offset) / PANGO_SCALE,
                 at.y_offset == 0 ? y : y + static_cast<double>(at.y_offset) / PANGO_SCALE};
    x_position += at.width;
  }
  std::vector<Cluster> clusters;
  PangoGlyphItemIter iter;
  for (gboolean more = pango_glyph_item_iter_init_start(&iter, run, text); more;
       more = pango_glyph_item_iter_next_cluster(&iter)) {
    Cluster cluster{.begin = iter.start_index, .end = iter.end_index};
    // Glyphs [start, end) left to right, (end, start] right to left.
    for (int i = std::min(iter.start_glyph, iter.end_glyph + 1);
         i < std::max(iter.start_glyph + 1, iter.end_glyph); ++i)
      if (Drawn(glyphs->glyphs[i].glyph)) cluster.glyphs.push_back(placed[i]);
    if (cluster.glyphs.empty() && !clusters.empty())
      clusters.back().end = cluster.end;
    else
      clusters.push_back(std::move(cluster));
  }
  if (clusters.size() > 1 && clusters.front().glyphs.empty()) {
    clusters[1].begin = clusters.front().begin;
    clusters.erase(clusters.begin());
  }
  return clusters;
}

// What the PDF surface maps each glyph of a face to, in bytes of UTF-8.
// A glyph met for the first time maps to the text it is drawn with when
// that is one character, else to the lowest character the face maps to it,
// if any; one that maps to nothing then takes the text it is drawn with.
// A glyph drawn with text other than its mapping is marked with a span.
class GlyphTexts {
 public:
  // Whether `glyph` of `font` may be drawn with `text`, noting it if so.
  bool Take(cairo_scaled_font_t* font, unsigned long glyph, std::string_view text) {
    std::optional<std::string>& mapped = Mapped(font, glyph, text);
    if (!mapped) mapped.emplace(text);
    return *mapped == text;
  }
  // Notes `glyph` drawn without text.
  void Note(cairo_scaled_font_t* font, unsigned long glyph) { Mapped(font, glyph, {}); }

 private:
  std::optional<std::string>& Mapped(cairo_scaled_font_t* font, unsigned long glyph,
                                     std::string_view text) {
    cairo_font_face_t* face = cairo_scaled_font_get_font_face(font);
    const auto [at, first] = mapped_.try_emplace({face, glyph});
    if (!first) return at->second;
    if (!text.empty() && g_utf8_strlen(text.data(), static_cast<gssize>(text.size())) == 1) {
      at->second.emplace(text);
      return at->second;
    }
    const std::map<unsigned long, char32_t>& characters = CharactersOf(font, face);
    if (const auto found = characters.find(glyph); found != characters.end())
      at->second = Utf8(found->second);
    return at->second;
  }
  // The lowest character the face maps to each glyph.
  const std::map<unsigned long, char32_t>& CharactersOf(cairo_scaled_font_t* font,
                                                        cairo_font_face_t* face) {
    const auto [at, first] = characters_.try_emplace(face);
    if (!first) return at->second;
    FT_Face ft = cairo_ft_scaled_font_lock_face(font);
    if (ft == nullptr) return at->second;
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(ft, &glyph); glyph != 0;
         code = FT_Get_Next_Char(ft, code, &glyph))
      at->second.try_emplace(glyph, static_cast<char32_t>(code));
    cairo_ft_scaled_font_unlock_face(font);
    return at->second;
  }
  static std::string Utf8(char32_t c) {
    char bytes[6];
    return std::string(bytes, static_cast<std::size_t>(g_unichar_to_utf8(c, bytes)));
  }

  std::map<std::pair<cairo_font_face_t*, unsigned long>, std::optional<std::string>> mapped_;
  std::map<cairo_font_face_t*, std::map<unsigned long, char32_t>> characters_;
};

void ShowRun(cairo_t* cr, const char* text, PangoGlyphItem* run, double x, double y,
             GlyphTexts& drawn) {
  cairo_scaled_font_t* font =
      pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font));
  if (font == nullptr) return;
  cairo_set_scaled_font(cr, font);
  const bool backward = (run->item->analysis.level & 1) != 0;
  const std::vector<Cluster> clusters = ClustersOf(text, run, x, y);
  // Clusters [from, to) with their text, their glyphs in visual order.
  const auto show_with_text = [&](std::size_t from, std::size_t to) {
    if (from == to) return;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> text_clusters;
    for (std::size_t i = from; i < to; ++i) {
      glyphs.push_back(clusters[backward ? to - 1 - (i - from) : i].glyphs[0]);
      text_clusters.push_back({clusters[i].end - clusters[i].begin, 1});
    }
    cairo_show_text_glyphs(
        cr, text + clusters[from].begin, clusters[to - 1].end - clusters[from].begin, glyphs.data(),
        static_cast<int>(glyphs.size()), text_clusters.data(),
        static_cast<int>(text_clusters.size()),
        backward ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD : cairo_text_cluster_flags_t{});
  };
  std::size_t from = 0;
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    const Cluster& cluster = clusters[i];
    const std::string_view chars(text + cluster.begin,
                                 static_cast<std::size_t>(cluster.end - cluster.begin));
    if (cluster.glyphs.size() == 1 && !chars.empty() &&
        drawn.Take(font, cluster.glyphs[0].index, chars))
      continue;
    show_with_text(from, i);
    from = i + 1;
    for (const cairo_glyph_t& glyph : cluster.glyphs) drawn.Note(font, glyph.index);
    if (!cluster.glyphs.empty())
      cairo_show_glyphs(cr, cluster.glyphs.data(), static_cast<int>(cluster.glyphs.size()));
  }
  show_with_text(from, clusters.size());
}

}  // namespace

void ShowLayoutUnmarked(cairo_t* cr, PangoLayout* layout) {
  const char* text = pango_layout_get_text(layout);
  GlyphTexts drawn;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoRectangle line;
    pango_layout_iter_get_line_extents(iter, nullptr, &line);
    const int baseline = pango_layout_iter_get_baseline(iter);
    int x = line.x;
    for (GSList* run = pango_layout_iter_get_line_readonly(iter)->runs; run; run = run->next) {
      auto* glyph_item = static_cast<PangoGlyphItem*>(run->data);
      ShowRun(cr, text, glyph_item, static_cast<double>(x) / PANGO_SCALE,
              static_cast<double>(baseline - glyph_item->y_offset) / PANGO_SCALE, drawn);
      x += pango_glyph_string_get_width(glyph_item->glyphs);
    }
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
}

}  // namespace imposer::text

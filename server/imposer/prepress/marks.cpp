#include "server/imposer/prepress/marks.hpp"

#include <algorithm>
#include <cmath>

#include "pdf/vexlor/standard_font.hpp"

namespace imposer::prepress {

namespace {

// Spans in the order of their lines (line i after span i): columns left to
// right, rows top to bottom. The edge of span i towards span i - 1 is its
// "before" edge, the one towards span i + 1 its "after" edge.
struct OrderedSpans {
  const std::vector<Span>& spans;
  bool ascending() const { return spans.size() < 2 || spans[1].low >= spans[0].low; }
  double Before(std::size_t i) const { return ascending() ? spans[i].low : spans[i].high; }
  double After(std::size_t i) const { return ascending() ? spans[i].high : spans[i].low; }
};

// The trim edges that a crop mark extends: those on a cut or on the outside.
std::vector<double> CropEdges(const OrderedSpans& spans, const std::vector<LineKind>& kinds) {
  std::vector<double> edges;
  const std::size_t count = spans.spans.size();
  const auto cut = [&](std::size_t line) { return kinds[line] == LineKind::kCut; };
  for (std::size_t i = 0; i < count; ++i) {
    if (i == 0 || cut(i - 1)) edges.push_back(spans.Before(i));
    if (i + 1 == count || cut(i)) edges.push_back(spans.After(i));
  }
  // Without bleed both trims of a cut are one line (give or take rounding).
  const auto same = [](double a, double b) { return std::abs(a - b) < 1e-6; };
  edges.erase(std::unique(edges.begin(), edges.end(), same), edges.end());
  return edges;
}

// The fold lines, where the two spans meet.
std::vector<double> FoldLines(const OrderedSpans& spans, const std::vector<LineKind>& kinds) {
  std::vector<double> lines;
  for (std::size_t i = 0; i + 1 < spans.spans.size(); ++i)
    if (kinds[i] == LineKind::kFold) lines.push_back(spans.After(i));
  return lines;
}

// Where the bands of marks lie beyond the grid's trim.
struct Bands {
  double mark_start;
  double mark_end;
  double target_centre;
  double target_end;
};
Bands BandsFor(double bleed) {
  const double start = std::max(bleed, kMarkMinOffset);
  const double end = start + kMarkLength;
  return {start, end, end + kMarkBandGap + kTargetSize / 2, end + kMarkBandGap + kTargetSize};
}

// Marks beyond both ends of the grid on the extension of each vertical line
// at `xs` and each horizontal line at `ys`.
std::vector<Segment> Extensions(const std::vector<double>& xs, const std::vector<double>& ys,
                                const vexlor::Rect& grid, const Bands& bands) {
  std::vector<Segment> marks;
  for (const double x : xs) {
    marks.push_back({x, grid.ury + bands.mark_start, x, grid.ury + bands.mark_end});
    marks.push_back({x, grid.lly - bands.mark_start, x, grid.lly - bands.mark_end});
  }
  for (const double y : ys) {
    marks.push_back({grid.llx - bands.mark_start, y, grid.llx - bands.mark_end, y});
    marks.push_back({grid.urx + bands.mark_start, y, grid.urx + bands.mark_end, y});
  }
  return marks;
}

std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c < 32 || c > 126) c = '?';
  return out;
}

}  // namespace

SheetMarks PlaceMarks(const SideLayout& layout, Offset origin, const MarkOptions& options,
                      std::string_view slug_text) {
  // The layout in sheet coordinates.
  std::vector<Span> columns = layout.columns;
  for (Span& s : columns) s = {s.low + origin.x, s.high + origin.x};
  std::vector<Span> rows = layout.rows;  // top to bottom
  for (Span& s : rows) s = {s.low + origin.y, s.high + origin.y};
  const vexlor::Rect trim = layout.GridTrim();
  const vexlor::Rect grid{trim.llx + origin.x, trim.lly + origin.y, trim.urx + origin.x,
                          trim.ury + origin.y};
  const Bands bands = BandsFor(layout.bleed);

  SheetMarks marks;
  if (options.crop)
    marks.crop = Extensions(CropEdges({columns}, layout.lines.vertical),
                            CropEdges({rows}, layout.lines.horizontal), grid, bands);
  if (options.fold)
    marks.fold = Extensions(FoldLines({columns}, layout.lines.vertical),
                            FoldLines({rows}, layout.lines.horizontal), grid, bands);
  if (options.registration) {
    const double mid_x = (grid.llx + grid.urx) / 2;
    const double mid_y = (grid.lly + grid.ury) / 2;
    marks.registration = {{mid_x, grid.ury + bands.target_centre},
                          {grid.urx + bands.target_centre, mid_y},
                          {mid_x, grid.lly - bands.target_centre},
                          {grid.llx - bands.target_centre, mid_y}};
  }
  if (options.slug) {
    const vexlor::StandardFont font = *vexlor::FindStandardFont("Helvetica");
    const double ascent = font.ascender * kSlugFontSize / 1000;
    marks.slug = SlugLine{grid.llx, grid.lly - bands.target_end - kMarkBandGap - ascent,
                          Printable(slug_text)};
  }
  return marks;
}

vexlor::Rect MarksBounds(const SheetMarks& marks) {
  bool any = false;
  vexlor::Rect box;
  const auto add = [&](const vexlor::Rect& r) {
    box = any ? vexlor::Rect{std::min(box.llx, r.llx), std::min(box.lly, r.lly),
                             std::max(box.urx, r.urx), std::max(box.ury, r.ury)}
              : r;
    any = true;
  };
  const auto add_segment = [&](const Segment& s, double half) {
    add({std::min(s.x0, s.x1) - half, std::min(s.y0, s.y1) - half, std::max(s.x0, s.x1) + half,
         std::max(s.y0, s.y1) + half});
  };
  for (const auto* list : {&marks.crop, &marks.fold})
    for (const Segment& s : *list) add_segment(s, kMarkLineWidth / 2);
  for (const Target& t : marks.registration)
    add_segment({t.x, t.y, t.x, t.y}, kTargetSize / 2 + kMarkLineWidth / 2);
  if (marks.slug) {
    const vexlor::StandardFont font = *vexlor::FindStandardFont("Helvetica");
    // PlaceMarks gives printable text only; other text is measured as nothing.
    const double width = vexlor::TextWidth(font, marks.slug->text, kSlugFontSize).value_or(0);
    add({marks.slug->x, marks.slug->y + font.descender * kSlugFontSize / 1000,
         marks.slug->x + width, marks.slug->y + font.ascender * kSlugFontSize / 1000});
  }
  return box;
}

}  // namespace imposer::prepress

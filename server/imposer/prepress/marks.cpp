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

// Where a target within the crop marks' band goes along a side from `low`
// to `high`: the middle of the gap between the marks at `lines` (and the
// side's ends) nearest the side's middle that is wide enough for it, else
// the side's middle.
double BesideMarks(double low, double high, std::vector<double> lines) {
  lines.push_back(low);
  lines.push_back(high);
  std::sort(lines.begin(), lines.end());
  const double middle = (low + high) / 2;
  const double room = kTargetSize + 2 * kMarkBandGap;
  double best = middle;
  double best_distance = -1;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i + 1] - lines[i] < room) continue;
    const double centre = (lines[i] + lines[i + 1]) / 2;
    const double distance = std::abs(centre - middle);
    if (best_distance < 0 || distance < best_distance - 1e-9) {
      best = centre;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace

base::Result<SlugDetailsText> MeasureSlugDetails(std::string text) {
  auto width = vexlor::TextWidth(*vexlor::FindStandardFont("Helvetica"), text, kSlugFontSize);
  if (!width) return base::Fail(width.error());
  return SlugDetailsText{.text = std::move(text), .width = *width};
}

SheetMarks PlaceMarks(const SideLayout& layout, Offset origin, const MarkOptions& options,
                      const MarkPlacement& placement, const SlugName& name,
                      const SlugDetailsText& details) {
  // The layout in sheet coordinates.
  std::vector<Span> columns = layout.columns;
  for (Span& s : columns) s = {s.low + origin.x, s.high + origin.x};
  std::vector<Span> rows = layout.rows;  // top to bottom
  for (Span& s : rows) s = {s.low + origin.y, s.high + origin.y};
  const vexlor::Rect trim = layout.GridTrim();
  const vexlor::Rect grid{trim.llx + origin.x, trim.lly + origin.y, trim.urx + origin.x,
                          trim.ury + origin.y};
  const Bands bands = BandsFor(layout.bleed);
  // The lines that marks extend, drawn or not, so that a target beside them
  // keeps clear of where they would be.
  std::vector<double> xs = CropEdges({columns}, layout.lines.vertical);
  std::vector<double> ys = CropEdges({rows}, layout.lines.horizontal);
  const std::vector<double> fold_xs = FoldLines({columns}, layout.lines.vertical);
  const std::vector<double> fold_ys = FoldLines({rows}, layout.lines.horizontal);

  SheetMarks marks;
  if (options.crop) marks.crop = Extensions(xs, ys, grid, bands);
  if (options.fold) marks.fold = Extensions(fold_xs, fold_ys, grid, bands);
  xs.insert(xs.end(), fold_xs.begin(), fold_xs.end());
  ys.insert(ys.end(), fold_ys.begin(), fold_ys.end());
  if (options.registration) {
    const auto beyond = [&](int side) {
      return placement.targets[static_cast<std::size_t>(side)] == TargetSpot::kBeyondCropMarks;
    };
    const double mid_x = (grid.llx + grid.urx) / 2;
    const double mid_y = (grid.lly + grid.ury) / 2;
    const double beside_x = BesideMarks(grid.llx, grid.urx, xs);
    const double beside_y = BesideMarks(grid.lly, grid.ury, ys);
    // Its stroke, too, stays off the bleed.
    const double inner = bands.mark_start + kTargetSize / 2 + kMarkLineWidth / 2;
    const auto out = [&](int side) { return beyond(side) ? bands.target_centre : inner; };
    marks.registration = {{beyond(0) ? mid_x : beside_x, grid.ury + out(0)},
                          {grid.urx + out(1), beyond(1) ? mid_y : beside_y},
                          {beyond(2) ? mid_x : beside_x, grid.lly - out(2)},
                          {grid.llx - out(3), beyond(3) ? mid_y : beside_y}};
  }
  if (options.slug) {
    const vexlor::StandardFont font = *vexlor::FindStandardFont("Helvetica");
    const double ascent = font.ascender * kSlugFontSize / 1000;
    const double descent = -font.descender * kSlugFontSize / 1000;
    SlugLine line{.name = name, .details = details};
    switch (placement.slug) {
      case SlugSpot::kBelowTargets:
        line.x = grid.llx;
        line.y = grid.lly - bands.target_end - kMarkBandGap - ascent;
        break;
      case SlugSpot::kBelowCropMarks:
        line.x = grid.llx;
        line.y = grid.lly - bands.mark_end - kMarkBandGap - ascent;
        break;
      case SlugSpot::kAlongLeftSide:
        // Turned, the line's ascent lies towards the sheet's left edge.
        line.turned = true;
        line.x = grid.llx - bands.mark_end - kMarkBandGap - descent;
        line.y = grid.lly;
        break;
    }
    marks.slug = std::move(line);
  }
  if (options.colour_bar)
    marks.colour_bar =
        PlaceColourBar(origin.x, origin.x + layout.size.width, placement.colour_bar_band);
  return marks;
}

void MoveMarks(SheetMarks& marks, Offset by) {
  const auto move = [&](vexlor::Rect& r) {
    r = {r.llx + by.x, r.lly + by.y, r.urx + by.x, r.ury + by.y};
  };
  for (auto* list : {&marks.crop, &marks.fold})
    for (Segment& s : *list) s = {s.x0 + by.x, s.y0 + by.y, s.x1 + by.x, s.y1 + by.y};
  for (Target& t : marks.registration) t = {t.x + by.x, t.y + by.y};
  if (marks.slug) {
    marks.slug->x += by.x;
    marks.slug->y += by.y;
  }
  for (Patch& p : marks.colour_bar) move(p.box);
  for (vexlor::Rect& r : marks.collating) move(r);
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
  for (const Patch& p : marks.colour_bar) add(p.box);
  for (const vexlor::Rect& r : marks.collating) add(r);
  for (const Target& t : marks.registration)
    add_segment({t.x, t.y, t.x, t.y}, kTargetSize / 2 + kMarkLineWidth / 2);
  if (marks.slug) {
    // Measured by Helvetica's ascender and descender, whatever face the name is in.
    const vexlor::StandardFont font = *vexlor::FindStandardFont("Helvetica");
    const SlugLine& line = *marks.slug;
    const double below = font.descender * kSlugFontSize / 1000;
    const double above = font.ascender * kSlugFontSize / 1000;
    if (line.turned)
      add({line.x - above, line.y, line.x - below, line.y + line.Length()});
    else
      add({line.x, line.y + below, line.x + line.Length(), line.y + above});
  }
  return box;
}

}  // namespace imposer::prepress

#include "server/imposer/prepress/side_layout.hpp"

#include <algorithm>

namespace imposer::prepress {

namespace {

// The trims of `count` cells of `length` laid out from 0 upwards, with the
// bleed before the first and a gap of twice the bleed at every cut between
// two cells. Positions are `bleed + i * length + cuts * 2 * bleed`, so that
// without bleed they are exactly i * length. `kinds[i]` is the line after
// cell i in this upward order. Also gives the full extent.
std::vector<Span> Spans(std::int64_t count, double length, const std::vector<LineKind>& kinds,
                        double bleed, double& extent) {
  std::vector<Span> spans;
  int cuts = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const double low = bleed + static_cast<double>(i) * length + cuts * 2 * bleed;
    spans.push_back({low, low + length});
    if (i + 1 < count && kinds[static_cast<std::size_t>(i)] == LineKind::kCut) ++cuts;
  }
  extent = static_cast<double>(count) * length + cuts * 2 * bleed + 2 * bleed;
  return spans;
}

// How far the artwork reaches beyond a trim edge: to the fold exactly, else the bleed.
double Reach(bool fold, double bleed) { return fold ? 0 : bleed; }

}  // namespace

vexlor::Rect SideLayout::GridTrim() const {
  if (columns.empty() || rows.empty()) return {};
  return {columns.front().low, rows.back().low, columns.back().high, rows.front().high};
}

SideLayout LayOutSide(vexlor::Dim cell, const GridLines& lines, double bleed) {
  SideLayout layout{.lines = lines, .bleed = bleed};
  const std::int64_t cols = lines.grid.cols;
  const std::int64_t rows = lines.grid.rows;
  layout.columns = Spans(cols, cell.width, lines.vertical, bleed, layout.size.width);
  // Rows are laid out from the bottom up, so their lines are read backwards.
  const std::vector<LineKind> upwards(lines.horizontal.rbegin(), lines.horizontal.rend());
  layout.rows = Spans(rows, cell.height, upwards, bleed, layout.size.height);
  std::reverse(layout.rows.begin(), layout.rows.end());

  const auto fold = [](const std::vector<LineKind>& kinds, std::int64_t after) {
    return after >= 0 && after < static_cast<std::int64_t>(kinds.size()) &&
           kinds[static_cast<std::size_t>(after)] == LineKind::kFold;
  };
  for (std::int64_t r = 0; r < rows; ++r) {
    for (std::int64_t c = 0; c < cols; ++c) {
      const Span x = layout.columns[static_cast<std::size_t>(c)];
      const Span y = layout.rows[static_cast<std::size_t>(r)];
      const vexlor::Rect trim{x.low, y.low, x.high, y.high};
      const vexlor::Rect clip{trim.llx - Reach(fold(lines.vertical, c - 1), bleed),
                              trim.lly - Reach(fold(lines.horizontal, r), bleed),
                              trim.urx + Reach(fold(lines.vertical, c), bleed),
                              trim.ury + Reach(fold(lines.horizontal, r - 1), bleed)};
      layout.cells.push_back({trim, clip});
    }
  }
  return layout;
}

}  // namespace imposer::prepress

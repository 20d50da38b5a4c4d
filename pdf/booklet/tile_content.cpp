#include "pdf/booklet/tile_content.hpp"

#include <cmath>

#include "pdf/booklet/best_fit.hpp"
#include "pdf/booklet/transform.hpp"

namespace imposer::booklet {

namespace {

void DrawBorder(vexlor::ContentWriter& out, const vexlor::Rect& cell) {
  out.Raw("[]0 d 0.1 w ");
  out.MoveTo(cell.llx, cell.lly)
      .LineTo(cell.urx, cell.lly)
      .LineTo(cell.urx, cell.ury)
      .LineTo(cell.llx, cell.ury)
      .Op("s");
}

// The four strips between the cell and its inner cell: bottom and top across
// the full width, left and right between them.
void FillMargin(vexlor::ContentWriter& out, const vexlor::Rect& cell, double margin,
                const vexlor::Rgb& colour) {
  FillRect(out, {cell.llx, cell.lly, cell.urx, cell.lly + margin}, colour);
  FillRect(out, {cell.llx, cell.ury - margin, cell.urx, cell.ury}, colour);
  FillRect(out, {cell.llx, cell.lly + margin, cell.llx + margin, cell.ury - margin}, colour);
  FillRect(out, {cell.urx - margin, cell.lly + margin, cell.urx, cell.ury - margin}, colour);
}

}  // namespace

std::vector<vexlor::Rect> RectsForGrid(const vexlor::Dim& side, const Grid& grid) {
  if (grid.cols < 1 || grid.rows < 1) return {};
  const double cell_width = side.width / grid.cols;
  const double cell_height = side.height / grid.rows;
  std::vector<vexlor::Rect> cells;
  cells.reserve(static_cast<std::size_t>(grid.cols) * static_cast<std::size_t>(grid.rows));
  for (int r = grid.rows - 1; r >= 0; --r)
    for (int c = 0; c < grid.cols; ++c) {
      const double x = c * cell_width, y = r * cell_height;
      cells.push_back({x, y, x + cell_width, y + cell_height});
    }
  return cells;
}

void FillRect(vexlor::ContentWriter& out, const vexlor::Rect& rect, const vexlor::Rgb& colour) {
  out.Save().StrokeColour(colour).FillColour(colour);
  out.Rectangle(rect.llx, rect.lly, rect.Width(), rect.Height()).Op("B").Restore();
}

void DrawPageInCell(vexlor::ContentWriter& out, const vexlor::Rect& box, const vexlor::Rect& cell,
                    std::string_view name, const CellStyle& style, bool rotate,
                    const Trimming& trimming) {
  if (style.border) DrawBorder(out, cell);
  const double m = style.margin;
  const vexlor::Rect inner{cell.llx + m, cell.lly + m, cell.urx - m, cell.ury - m};
  const BestFit fit = BestFitRectIntoRect(box, inner, /*enforce=*/true, /*scale_up=*/false);
  if (style.background && m > 0) FillMargin(out, cell, m, style.background->ToRgb());

  const int r = fit.rotation + (rotate ? 180 : 0);
  const double sx = fit.w / box.Width();
  const double sy = fit.h / box.Height();
  const double angle = r * kRadiansPerDegree;
  double dx = fit.dx, dy = fit.dy;
  switch (r) {
    case 90:
      dx += fit.h;
      break;
    case 180:
      dx += fit.w;
      dy += fit.h;
      break;
    case 270:
      dy += fit.w;
      break;
    default:
      break;
  }
  dx += inner.llx + trimming.shift.x;
  dy += inner.lly + trimming.shift.y;

  out.Save();
  if (const auto& clip = trimming.clip)
    out.Rectangle(clip->llx, clip->lly, clip->Width(), clip->Height()).Op("W").Op("n");
  out.Concat(CmOperands(CalcTransformMatrix(sx, sy, std::sin(angle), std::cos(angle), dx, dy)));
  out.DrawXObject(name).Restore();
}

}  // namespace imposer::booklet

#include "pdf/booklet/tile_content.hpp"

#include <cmath>

#include "pdf/booklet/best_fit.hpp"
#include "pdf/booklet/transform.hpp"

namespace imposer::booklet {

namespace {

void drawBorder(vexlor::ContentWriter& out, const vexlor::Rect& cell) {
  out.Raw("[]0 d 0.1 w ");
  out.MoveTo(cell.llx, cell.lly)
      .LineTo(cell.urx, cell.lly)
      .LineTo(cell.urx, cell.ury)
      .LineTo(cell.llx, cell.ury)
      .Op("s");
}

// The four strips between the cell and its inner cell: bottom and top across
// the full width, left and right between them.
void fillMargin(vexlor::ContentWriter& out, const vexlor::Rect& cell, double margin,
                const vexlor::Rgb& colour) {
  FillRect(out, {cell.llx, cell.lly, cell.urx, cell.lly + margin}, colour);
  FillRect(out, {cell.llx, cell.ury - margin, cell.urx, cell.ury}, colour);
  FillRect(out, {cell.llx, cell.lly + margin, cell.llx + margin, cell.ury - margin}, colour);
  FillRect(out, {cell.urx - margin, cell.lly + margin, cell.urx, cell.ury - margin}, colour);
}

}  // namespace

std::vector<vexlor::Rect> RectsForGrid(const NUp& nup) {
  const auto cols = static_cast<long long>(nup.Grid.width);
  const auto rows = static_cast<long long>(nup.Grid.height);
  if (nup.Orient != 0 || !nup.PageDim || cols < 1 || rows < 1) return {};
  const double cw = nup.PageDim->width / static_cast<double>(cols);
  const double ch = nup.PageDim->height / static_cast<double>(rows);
  std::vector<vexlor::Rect> cells;
  cells.reserve(static_cast<std::size_t>(cols * rows));
  for (long long r = rows - 1; r >= 0; --r)
    for (long long c = 0; c < cols; ++c) {
      const double x = static_cast<double>(c) * cw, y = static_cast<double>(r) * ch;
      cells.push_back({x, y, x + cw, y + ch});
    }
  return cells;
}

void FillRect(vexlor::ContentWriter& out, const vexlor::Rect& rect, const vexlor::Rgb& colour) {
  out.Save().StrokeColour(colour).FillColour(colour);
  out.Rectangle(rect.llx, rect.lly, rect.Width(), rect.Height()).Op("B").Restore();
}

void NUpTilePDFBytes(vexlor::ContentWriter& out, const vexlor::Rect& box, const vexlor::Rect& cell,
                     std::string_view name, const NUp& nup, bool rotate) {
  if (nup.Border) drawBorder(out, cell);
  const double m = nup.Margin;
  const vexlor::Rect inner{cell.llx + m, cell.lly + m, cell.urx - m, cell.ury - m};
  BestFit fit = BestFitRectIntoRect(box, inner, nup.Enforce, false);

  if (nup.BgColor) {
    if (nup.ImgInputFile) {
      FillRect(out, cell, nup.BgColor->ToRgb());
    } else if (m > 0) {
      fillMargin(out, cell, m, nup.BgColor->ToRgb());
    }
  }

  const int r = fit.rotation + (rotate ? 180 : 0);
  const double sx = nup.ImgInputFile ? fit.w : fit.w / box.Width();
  const double sy = nup.ImgInputFile ? fit.h : fit.h / box.Height();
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
  dx += inner.llx;
  dy += inner.lly;

  out.Save().Concat(
      CmOperands(CalcTransformMatrix(sx, sy, std::sin(angle), std::cos(angle), dx, dy)));
  out.DrawXObject(name).Restore();
}

}  // namespace imposer::booklet

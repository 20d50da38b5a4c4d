/*
 * Splits a side into equal cell rectangles and writes the operators that draw one page form fitted
 * into a cell. BestFitRectIntoRect chooses the size, offset and any quarter turn; the slot's half
 * turn is added to that. CalcTransformMatrix then builds the cm matrix, placed inside a
 * save/restore pair with an optional clip.
 */
#include "pdf/booklet/tile_content.hpp"

#include <cmath>

#include "pdf/booklet/best_fit.hpp"
#include "pdf/booklet/transform.hpp"

namespace imposer::booklet {

// Rows are walked from the top (r = rows - 1) down, so the first cell is top left. For a 400 x 300
// side in 2x3, the first cell is {0, 200, 200, 300}.
std::vector<vexlor::Rect> RectsForGrid(const vexlor::Dim& side, const Grid& grid) {
  // Zero or negative counts give no cells rather than dividing the side by zero.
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

void DrawPageInCell(vexlor::ContentWriter& out, const vexlor::Rect& box, const vexlor::Rect& cell,
                    std::string_view name, bool rotate, const Trimming& trimming) {
  const BestFit fit = BestFitRectIntoRect(box, cell, /*enforce=*/true, /*scale_up=*/false);

  const int r = fit.rotation + (rotate ? 180 : 0);
  const double sx = fit.w / box.Width();
  const double sy = fit.h / box.Height();
  const double angle = r * kRadiansPerDegree;
  double dx = fit.dx, dy = fit.dy;
  // Turning about the origin leaves the content left of or below where it belongs; each case
  // shifts it back by the fitted size. Example: a 200 x 400 page into a 300 x 200 cell fits 150 x
  // 300 (scale 0.75) with a quarter turn, centred at dy 25. The turned content spans x from -300
  // to 0, so dx += fit.h moves it to 0..300.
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
  // The cell's corner and the trimming shift are added after fitting, so the page moves while the
  // clip, given in side coordinates, stays put.
  dx += cell.llx + trimming.shift.x;
  dy += cell.lly + trimming.shift.y;

  out.Save();
  // The clip is set before cm, so it is read in side coordinates and is not affected by the page
  // matrix.
  if (const auto& clip = trimming.clip)
    out.Rectangle(clip->llx, clip->lly, clip->Width(), clip->Height()).Op("W").Op("n");
  out.Concat(CmOperands(CalcTransformMatrix(sx, sy, std::sin(angle), std::cos(angle), dx, dy)));
  out.DrawXObject(name).Restore();
}

}  // namespace imposer::booklet

#pragma once
// Where the cells of one imposed side lie once pages keep their bleed: cut
// lines open into gaps of twice the bleed, the grid gets the bleed all round,
// and each page's artwork is kept up to the fold or into half of the gap.
#include <vector>

#include "pdf/booklet/sheet_layout.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "server/imposer/prepress/grid_lines.hpp"

namespace imposer::prepress {

// The trim of one column (x) or row (y) of cells on the side, in points.
struct Span {
  double low = 0;
  double high = 0;
  friend bool operator==(const Span&, const Span&) = default;
};

// A cell's trim and the artwork it keeps, as the engine places pages by them.
using CellBoxes = booklet::CellBoxes;

// One imposed side in its own space: the lower-left corner at the origin, y up.
struct SideLayout {
  GridLines lines;
  double bleed = 0;
  vexlor::Dim size;
  std::vector<Span> columns;     // left to right
  std::vector<Span> rows;        // top to bottom, as cells are numbered
  std::vector<CellBoxes> cells;  // row by row from the top left

  // The trim of the whole grid: from the first column's and the top row's
  // outer trim edges to the last ones'.
  vexlor::Rect GridTrim() const;
};

// The side for cells of `cell` (trim size, points), the grid and line kinds
// of `lines` and `bleed` points kept beyond every trim. With no bleed it is
// the plain grid: cell (row r, column c) at (c * width, (rows - 1 - r) *
// height), exactly, and the side is cols x rows cells.
SideLayout LayOutSide(vexlor::Dim cell, const GridLines& lines, double bleed);

}  // namespace imposer::prepress

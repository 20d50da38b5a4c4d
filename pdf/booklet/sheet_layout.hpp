#pragma once
// What the sheet-rendering engine takes besides the document: the grid of
// cells on a side and the slots that fill the cells.
// All lengths are PDF points.
#include "pdf/vexlor/geometry.hpp"

namespace imposer::booklet {

// Columns across a side and rows up it; cells are equal.
struct Grid {
  int cols = 1;
  int rows = 1;
};

// A cell of a side on which pages are placed by their trim boxes.
struct CellBoxes {
  vexlor::Rect trim;  // the finished page
  vexlor::Rect clip;  // the artwork kept: the trim grown by the bleed except at folds
  friend bool operator==(const CellBoxes&, const CellBoxes&) = default;
};

// A move of a placed page on its side.
struct Offset {
  double x = 0;  // to the right
  double y = 0;  // upwards
  friend bool operator==(const Offset&, const Offset&) = default;
};

// One slot of the rendering order; slot k goes into cell k mod cols x rows of
// side k div cols x rows.
struct Slot {
  int number = 0;       // page number in the document, from 1
  bool rotate = false;  // a further half turn
  bool blank = false;   // the cell stays empty; `number` is ignored
  friend bool operator==(const Slot&, const Slot&) = default;
};

}  // namespace imposer::booklet

#pragma once
// What the sheet-rendering engine takes besides the document: the grid of
// cells on a side, how each cell is drawn, and the slots that fill the cells.
// All lengths are PDF points.
#include <optional>

#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/geometry.hpp"

namespace imposer::booklet {

// A colour as three single-precision components in 0..1.
struct Colour32 {
  float r = 0, g = 0, b = 0;
  vexlor::Rgb ToRgb() const { return {r, g, b}; }
  friend bool operator==(const Colour32&, const Colour32&) = default;
};

// Columns across a side and rows up it; cells are equal.
struct Grid {
  int cols = 1;
  int rows = 1;
};

// How a cell is drawn around its page. The defaults draw the page alone,
// filling its cell as far as its proportions allow.
struct CellStyle {
  double margin = 0;                   // inset of the page inside its cell
  bool border = false;                 // a thin frame around each cell
  std::optional<Colour32> background;  // fill of blank cells and of cell margins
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

#pragma once
// Which inner lines of an imposed side's grid are cuts and which are folds,
// read from the catalogue's finishing instructions.
#include <cstdint>
#include <vector>

#include "server/api/records.hpp"

namespace imposer::prepress {

enum class LineKind { kCut, kFold };

// The inner lines of a grid of cols x rows cells. Cells are numbered row by
// row from the top left and columns run across the side (x), rows down it, so
// a "horizontal" line lies between two rows and a "vertical" one between two
// columns. horizontal[i] is the line after row i + 1 (between rows i and i + 1
// counted from 0 at the top), vertical[i] the line after column i + 1 (from 0
// at the left).
struct GridLines {
  api::Grid grid;
  std::vector<LineKind> horizontal;  // rows - 1 lines
  std::vector<LineKind> vertical;    // cols - 1 lines

  friend bool operator==(const GridLines&, const GridLines&) = default;
};

// Whether an instruction with `afterGridNum` n and `exceptAfterGridNum` m
// names the line after row or column `line` (from 1): n = 0 names every line,
// else every n-th; m = 0 excepts none, else every m-th. Negative numbers name
// nothing.
bool NamesLine(std::int64_t after, std::int64_t except_after, std::int64_t line);

// The lines of the entry's grid for a binding type, from the first
// cut-and-fold set whose binding type is absent or equal. The first
// instruction naming a line decides it; a line no instruction names is a cut,
// which keeps the pages' bleed on both sides of it.
GridLines ClassifyGridLines(const api::ImpositionInfo& entry, const api::BindingType& binding);

}  // namespace imposer::prepress

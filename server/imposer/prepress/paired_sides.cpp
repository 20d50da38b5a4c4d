#include "server/imposer/prepress/paired_sides.hpp"

#include <utility>

namespace imposer::prepress {

namespace {

// `first` followed by `second` moved by `by`.
std::vector<Span> Joined(const std::vector<Span>& first, const std::vector<Span>& second,
                         double by) {
  std::vector<Span> both = first;
  for (const Span& s : second) both.push_back({s.low + by, s.high + by});
  return both;
}

// `kinds`, a cut, then `kinds` again: the lines of two grids in a row.
std::vector<LineKind> TwiceWithCut(const std::vector<LineKind>& kinds) {
  std::vector<LineKind> both = kinds;
  both.push_back(LineKind::kCut);
  both.insert(both.end(), kinds.begin(), kinds.end());
  return both;
}

CellBoxes Moved(const CellBoxes& cell, double dx, double dy) {
  const auto move = [&](const vexlor::Rect& r) {
    return vexlor::Rect{r.llx + dx, r.lly + dy, r.urx + dx, r.ury + dy};
  };
  return {move(cell.trim), move(cell.clip)};
}

// The front left, the back right.
SideLayout SideBySide(const SideLayout& side) {
  SideLayout pair = side;
  pair.size = PairedSize(side.size, api::Work::kWorkAndTurn);
  pair.cells.clear();
  const auto cols = static_cast<std::size_t>(side.lines.grid.cols);
  pair.lines.grid.cols *= 2;
  pair.lines.vertical = TwiceWithCut(side.lines.vertical);
  pair.columns = Joined(side.columns, side.columns, side.size.width);
  // Row by row: the front's cells of the row, then the back's.
  for (std::size_t first = 0; first < side.cells.size(); first += cols) {
    pair.cells.insert(pair.cells.end(), side.cells.begin() + first,
                      side.cells.begin() + first + cols);
    for (std::size_t c = first; c < first + cols; ++c)
      pair.cells.push_back(Moved(side.cells[c], side.size.width, 0));
  }
  return pair;
}

// The front, on top, is the back's layout moved up; rows run top to bottom.
SideLayout OneAboveTheOther(const SideLayout& side) {
  SideLayout pair = side;
  pair.size = PairedSize(side.size, api::Work::kWorkAndTumble);
  pair.cells.clear();
  pair.lines.grid.rows *= 2;
  pair.lines.horizontal = TwiceWithCut(side.lines.horizontal);
  pair.rows = Joined(Joined({}, side.rows, side.size.height), side.rows, 0);
  for (const CellBoxes& cell : side.cells) pair.cells.push_back(Moved(cell, 0, side.size.height));
  pair.cells.insert(pair.cells.end(), side.cells.begin(), side.cells.end());
  return pair;
}

}  // namespace

SideLayout PairSides(const SideLayout& side, api::Work work) {
  switch (work) {
    case api::Work::kSheetwise:
      return side;
    case api::Work::kWorkAndTurn:
      return SideBySide(side);
    case api::Work::kWorkAndTumble:
      return OneAboveTheOther(side);
  }
  std::unreachable();
}

}  // namespace imposer::prepress

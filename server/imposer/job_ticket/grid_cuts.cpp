#include "server/imposer/job_ticket/grid_cuts.hpp"

namespace imposer::job_ticket {

namespace {

// A thousandth of a point, the precision the ticket writes: an edge closer
// than that to where a cut would be needs no cut.
constexpr double kSameEdge = 1e-3;

double& Low(vexlor::Rect& r, bool vertical) { return vertical ? r.llx : r.lly; }
double& High(vexlor::Rect& r, bool vertical) { return vertical ? r.urx : r.ury; }

// Cuts `piece` at `at` and goes on with its lower (left or bottom) part when
// `keep_low`, else with its upper part; no cut when `at` is already its edge.
void CutOff(std::vector<Cut>& cuts, vexlor::Rect& piece, bool vertical, double at, bool keep_low) {
  if (at - Low(piece, vertical) < kSameEdge || High(piece, vertical) - at < kSameEdge) return;
  cuts.push_back({.piece = piece, .vertical = vertical, .at = at});
  (keep_low ? High(piece, vertical) : Low(piece, vertical)) = at;
}

// Cuts `piece` into the lines of blocks `intervals` lie in, taking them off
// its upper end first when `from_high`, else off its lower end: each line,
// then the waste before the next. Gives the lines in that order.
std::vector<vexlor::Rect> Split(std::vector<Cut>& cuts, vexlor::Rect piece, bool vertical,
                                const std::vector<Interval>& intervals, bool from_high) {
  std::vector<vexlor::Rect> parts;
  for (std::size_t i = 0; i + 1 < intervals.size(); ++i) {
    const double edge = from_high ? intervals[i].low : intervals[i].high;
    const double next = from_high ? intervals[i + 1].high : intervals[i + 1].low;
    vexlor::Rect part = piece;
    (from_high ? Low(part, vertical) : High(part, vertical)) = edge;
    CutOff(cuts, piece, vertical, edge, from_high);
    CutOff(cuts, piece, vertical, next, from_high);
    parts.push_back(part);
  }
  parts.push_back(piece);
  return parts;
}

}  // namespace

std::vector<Cut> GridCuts(const vexlor::Rect& sheet, const std::vector<Interval>& columns,
                          const std::vector<Interval>& rows) {
  std::vector<Cut> cuts;
  if (columns.empty() || rows.empty()) return cuts;
  vexlor::Rect grid = sheet;
  CutOff(cuts, grid, true, columns.front().low, false);
  CutOff(cuts, grid, true, columns.back().high, true);
  CutOff(cuts, grid, false, rows.back().low, false);
  CutOff(cuts, grid, false, rows.front().high, true);
  for (const vexlor::Rect& strip : Split(cuts, grid, false, rows, true))
    Split(cuts, strip, true, columns, false);
  return cuts;
}

}  // namespace imposer::job_ticket

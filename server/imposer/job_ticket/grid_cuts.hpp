#pragma once
// How a guillotine operator cuts a sheet holding a grid of blocks: first the
// waste around the grid, then the grid across into strips from the top, then
// each strip down into its blocks from the left. Where neighbouring blocks
// lie apart (the bleed between them), both edges are cut and the strip
// between them is waste.
#include <vector>

#include "pdf/vexlor/geometry.hpp"
#include "server/imposer/job_ticket/ticket.hpp"

namespace imposer::job_ticket {

// Where a column (x) or row (y) of blocks lies.
struct Interval {
  double low = 0;
  double high = 0;
};

// The cuts, in the order made, that leave every block of `columns` (left to
// right) by `rows` (top to bottom) out of `sheet`, and waste. Blocks lie on
// the sheet, in order, and do not overlap. A cut that would fall on the edge
// of the piece it cuts is left out.
std::vector<Cut> GridCuts(const vexlor::Rect& sheet, const std::vector<Interval>& columns,
                          const std::vector<Interval>& rows);

}  // namespace imposer::job_ticket

#pragma once
// Collating marks of perfect binding: each sheet is one signature, its leaves
// gathered in page order, and the signature's outermost pages (its first and
// its last) carry a solid black mark on their spine edge, one mark height
// further from the head for each signature, so that a gathered book shows a
// straight staircase down its spine and a missing, doubled or misplaced
// signature breaks it.
#include <cstdint>
#include <vector>

#include "pdf/vexlor/geometry.hpp"
#include "server/api/records.hpp"
#include "server/imposer/prepress/side_layout.hpp"

namespace imposer::prepress {

// The mark reaches this far into the page from its spine edge and on through
// the bleed to the cut, so that it shows on the spine once trimmed; along
// the spine it is the spine's length over the number of signatures, at most
// kCollatingMarkMaxLength.
inline constexpr double kCollatingMarkWidth = vexlor::MmToPoints(3);
inline constexpr double kCollatingMarkMaxLength = vexlor::MmToPoints(10);

// For every side of a sheetwise perfect-bound job whose `slots` place
// single pages, sheet s (sides 2s and 2s + 1) signature s of N: the marks
// in the coordinates of `side` (points). The signature's first page (an odd
// page) has its spine on its left (`top` binding: its top), its last page
// (even) on its right (bottom); each page stands in its cell as `turned` (a
// quarter anticlockwise, when its cell is the page turned) and `isFlipped`
// (half a turn) say. Signature k (from 0) carries the mark k mark lengths
// from the head (top binding: from the page's left).
std::vector<std::vector<vexlor::Rect>> CollatingMarks(const SideLayout& side,
                                                      const api::ImposedPageOrderingInfo& slots,
                                                      std::int64_t nup, bool top_binding,
                                                      bool turned);

}  // namespace imposer::prepress

/*
 * Computes the collating marks of perfect binding. CollatingMarks takes the slots two sides at a
 * time, one signature per pair, and picks the slots holding the lowest and the highest page
 * number. For each of those two pages it finds the spine edge and the start edge, turns both by
 * the page's quarter turns in its cell, and hands them to MarkOn. MarkOn builds a rectangle that
 * runs from the bleed into the page across the spine and is stepped k mark lengths along it.
 * Turned and Across only map edges.
 */
#include "server/imposer/prepress/collating.hpp"

#include <algorithm>

#include "server/imposer/prepress/spine.hpp"

namespace imposer::prepress {

namespace {

// `edge` of a page turned `quarters` quarter turns anticlockwise.
CellSide Turned(CellSide edge, int quarters) {
  // Only quarters % 4 turns are made, so whole turns change nothing. Each turn moves the edge
  // anticlockwise: kTop with 1 gives kLeft, and kTop with 2 gives kBottom.
  for (int q = 0; q < quarters % 4; ++q) {
    switch (edge) {
      case CellSide::kTop:
        edge = CellSide::kLeft;
        break;
      case CellSide::kLeft:
        edge = CellSide::kBottom;
        break;
      case CellSide::kBottom:
        edge = CellSide::kRight;
        break;
      case CellSide::kRight:
        edge = CellSide::kTop;
        break;
    }
  }
  return edge;
}

// A left or right spine runs up the cell, so the mark's length is measured along the trim's
// height.
bool Across(CellSide edge) { return edge == CellSide::kLeft || edge == CellSide::kRight; }

// The mark of signature `k` of `n` on a cell whose spine is on its `spine`
// side, the staircase starting from its `start` side.
vexlor::Rect MarkOn(const CellBoxes& cell, CellSide spine, CellSide start, double k, double n) {
  const vexlor::Rect& t = cell.trim;
  const vexlor::Rect& c = cell.clip;
  vexlor::Rect mark;
  // Across the spine: into the page, and out through the bleed.
  switch (spine) {
    case CellSide::kLeft:
      mark.llx = c.llx, mark.urx = t.llx + kCollatingMarkWidth;
      break;
    case CellSide::kRight:
      mark.llx = t.urx - kCollatingMarkWidth, mark.urx = c.urx;
      break;
    case CellSide::kBottom:
      mark.lly = c.lly, mark.ury = t.lly + kCollatingMarkWidth;
      break;
    case CellSide::kTop:
      mark.lly = t.ury - kCollatingMarkWidth, mark.ury = c.ury;
      break;
  }
  // Along it, from the start.
  const double length =
      std::min(kCollatingMarkMaxLength, (Across(spine) ? t.Height() : t.Width()) / n);
  switch (start) {
    case CellSide::kTop:
      // Signature k begins k lengths in from the start edge, so signature 0 touches that edge.
      mark.ury = t.ury - k * length, mark.lly = mark.ury - length;
      break;
    case CellSide::kBottom:
      mark.lly = t.lly + k * length, mark.ury = mark.lly + length;
      break;
    case CellSide::kLeft:
      mark.llx = t.llx + k * length, mark.urx = mark.llx + length;
      break;
    case CellSide::kRight:
      mark.urx = t.urx - k * length, mark.llx = mark.urx - length;
      break;
  }
  return mark;
}

}  // namespace

std::vector<std::vector<vexlor::Rect>> CollatingMarks(const SideLayout& side,
                                                      const api::ImposedPageOrderingInfo& slots,
                                                      std::int64_t nup_count, bool top_binding,
                                                      bool turned) {
  const auto nup = static_cast<std::size_t>(nup_count);
  // Each side holds nup slots, and two sides make one signature; an odd last side forms a
  // signature of its own.
  const std::size_t sides = slots->size() / nup;
  const std::size_t signatures = (sides + 1) / 2;
  std::vector<std::vector<vexlor::Rect>> marks(sides);
  for (std::size_t s = 0; s < signatures; ++s) {
    // `end` is clipped to the slot count so that a lone last side is not read past.
    const std::size_t front = 2 * s * nup, end = std::min(front + 2 * nup, slots->size());
    std::size_t first = front, last = front;
    // The strict comparisons keep the earlier slot when page numbers tie. If a signature holds one
    // slot, first equals last and that cell gets two marks.
    for (std::size_t k = front; k < end; ++k) {
      if ((*slots)[k].pageNumber < (*slots)[first].pageNumber) first = k;
      if ((*slots)[k].pageNumber > (*slots)[last].pageNumber) last = k;
    }
    for (const std::size_t slot : {first, last}) {
      const api::ImposedPageOrderingInfoItem& item = (*slots)[slot];
      const bool recto = item.pageNumber % 2 == 1;
      const CellSide spine = top_binding ? (recto ? CellSide::kTop : CellSide::kBottom)
                                         : (recto ? CellSide::kLeft : CellSide::kRight);
      const CellSide start = top_binding ? CellSide::kLeft : CellSide::kTop;
      // `turned` adds one quarter and `isFlipped` adds two, so a turned, flipped page is three
      // quarters round.
      const int quarters = (turned ? 1 : 0) + (item.isFlipped ? 2 : 0);
      // slot / nup is the side, and slot % nup is the cell on that side.
      marks[slot / nup].push_back(MarkOn(side.cells[slot % nup], Turned(spine, quarters),
                                         Turned(start, quarters), static_cast<double>(s),
                                         static_cast<double>(signatures)));
    }
  }
  return marks;
}

}  // namespace imposer::prepress

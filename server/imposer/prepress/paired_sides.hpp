#pragma once
// Front and back of a sheet printed from one plate (work-and-turn,
// work-and-tumble): the two imposed sides laid out as one area on the sheet
// page, the middle between them a cut.
#include <cstdint>

#include <utility>

#include "server/api/modes.hpp"
#include "server/imposer/prepress/side_layout.hpp"

namespace imposer::prepress {

// How many sides across and down a sheet page holds under `work`: one
// (sheetwise), or the front and back side by side (work and turn, front
// left) or one above the other (work and tumble, front on top).
inline api::Grid SidesPerSheetPage(api::Work work) {
  switch (work) {
    case api::Work::kSheetwise:
      return {1, 1};
    case api::Work::kWorkAndTurn:
      return {2, 1};
    case api::Work::kWorkAndTumble:
      return {1, 2};
  }
  std::unreachable();
}

// Whether a sheet page holds a front and a back together.
inline bool PairsSides(api::Work work) {
  const api::Grid sides = SidesPerSheetPage(work);
  return sides.cols * sides.rows == 2;
}

// The area of the sides a sheet page holds under `work`, each `side` (any
// unit).
template <class S>
S PairedSize(S side, api::Work work) {
  const api::Grid sides = SidesPerSheetPage(work);
  side.width *= static_cast<double>(sides.cols);
  side.height *= static_cast<double>(sides.rows);
  return side;
}

// The sheet pages holding `sides` imposed sides: one a page, or a front and
// back a page, an odd last side alone.
inline std::int64_t SheetPageCount(std::int64_t sides, api::Work work) {
  const api::Grid per_page = SidesPerSheetPage(work);
  const std::int64_t per = per_page.cols * per_page.rows;
  return (sides + per - 1) / per;
}

// The front's and the back's layout, both `side`, as one layout of the
// paired area: the back's spans after the front's, a cut between them. Each
// side keeps its bleed, so the two trims at the middle are twice the bleed
// apart, as at any cut. `side` itself sheetwise.
SideLayout PairSides(const SideLayout& side, api::Work work);

}  // namespace imposer::prepress

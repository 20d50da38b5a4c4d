#pragma once
// Front and back of a sheet printed from one plate (work-and-turn,
// work-and-tumble): the two imposed sides laid out as one area on the sheet
// page, the middle between them a cut.
#include <cstdint>

#include "server/api/records.hpp"
#include "server/imposer/prepress/side_layout.hpp"

namespace imposer::prepress {

enum class Pairing {
  kNone,        // sheetwise: each side a sheet page of its own
  kSideBySide,  // work-and-turn: front left, back right
  kAbove,       // work-and-tumble: front above back
};

Pairing PairingOf(const api::SheetWork& work);

// The area of a front and a back of `side` (any unit) as `pairing` lays them;
// `side` itself for kNone.
template <class S>
S PairedSize(S side, Pairing pairing) {
  if (pairing == Pairing::kSideBySide) side.width *= 2;
  if (pairing == Pairing::kAbove) side.height *= 2;
  return side;
}

// The sheet pages holding `sides` imposed sides: one a page, or a front and
// back a page, an odd last side alone.
inline std::int64_t SheetPageCount(std::int64_t sides, Pairing pairing) {
  return pairing == Pairing::kNone ? sides : (sides + 1) / 2;
}

// The front's and the back's layout, both `side`, as one layout of the
// paired area: the back's spans after the front's, a cut between them. Each
// side keeps its bleed, so the two trims at the middle are twice the bleed
// apart, as at any cut. `side` itself for kNone.
SideLayout PairSides(const SideLayout& side, Pairing pairing);

}  // namespace imposer::prepress

#pragma once
// Creep: the inner sheets of a folded booklet push their pages outwards at
// the face, so their artwork is moved towards the spine to make up for it.
#include "pdf/booklet/sheet_layout.hpp"
#include "server/imposer/prepress/spine.hpp"

namespace imposer::prepress {

// A page's move on its side, as the engine takes it.
using Offset = booklet::Offset;

// How far the pages of sheet `sheet` (from 0, the outermost) of `sheets`
// nested sheets move: `creep` for the innermost, none for the outermost, in
// proportion between; none for a single sheet. In the unit of `creep`.
double CreepShift(double creep, int sheet, int sheets);

// The move of `shift` towards the spine on side `spine` of the cell.
Offset TowardsSpine(double shift, CellSide spine);

}  // namespace imposer::prepress

/*
 * Computes creep: a shift growing linearly with the sheet's index, and the offset moving it
 * towards a spine edge.
 */
#include "server/imposer/prepress/creep.hpp"

namespace imposer::prepress {

double CreepShift(double creep, int sheet, int sheets) {
  if (sheets <= 1) return 0;
  // For example, creep 0.6 on sheet 2 of 4 gives 0.4.
  return creep * sheet / (sheets - 1);
}

Offset TowardsSpine(double shift, CellSide spine) {
  switch (spine) {
    case CellSide::kLeft:
      return {-shift, 0};
    case CellSide::kRight:
      return {shift, 0};
    case CellSide::kTop:
      return {0, shift};
    case CellSide::kBottom:
      return {0, -shift};
  }
  return {};
}

}  // namespace imposer::prepress

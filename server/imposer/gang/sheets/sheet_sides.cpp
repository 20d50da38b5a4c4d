#include "server/imposer/gang/sheets/sheet_sides.hpp"

namespace imposer::gang {

Box Behind(const Box& front, const api::Size& sheet, const api::DuplexAxis& duplex) {
  if (duplex == "long") return {sheet.width - front.Right(), front.y, front.width, front.height};
  if (duplex == "short") return {front.x, sheet.height - front.Top(), front.width, front.height};
  return front;
}

Box OnSide(const Box& front, Side side, const api::Size& sheet, const api::DuplexAxis& duplex) {
  return side == Side::kFront ? front : Behind(front, sheet, duplex);
}

Turn TurnOf(bool rotated, Side side) {
  if (!rotated) return Turn::kUpright;
  return side == Side::kFront ? Turn::kQuarterAnticlockwise : Turn::kQuarterClockwise;
}

vexlor::Matrix Placing(const vexlor::Rect& trim, const Box& onto, Turn turn) {
  // Centre on centre: a trim a rounding away from its place's size is off
  // by half of it at each edge, not all of it at one.
  const double u = (trim.llx + trim.urx) / 2, v = (trim.lly + trim.ury) / 2;
  const double x = vexlor::MmToPoints(onto.x + onto.width / 2);
  const double y = vexlor::MmToPoints(onto.y + onto.height / 2);
  switch (turn) {
    case Turn::kQuarterAnticlockwise:  // (u, v) -> (-v, u): the top ends at the left
      return {0, 1, -1, 0, x + v, y - u};
    case Turn::kQuarterClockwise:  // (u, v) -> (v, -u): the top ends at the right
      return {0, -1, 1, 0, x - v, y + u};
    case Turn::kUpright:
      break;
  }
  return {1, 0, 0, 1, x - u, y - v};
}

}  // namespace imposer::gang

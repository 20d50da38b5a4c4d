#pragma once
// The two sides of a press sheet: where a spot of the front lies on the back
// once the sheet is turned over, and how a copy's page is turned on each side.
#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "server/api/enums.hpp"
#include "server/api/records.hpp"
#include "server/imposer/gang/gang_plan.hpp"

namespace imposer::gang {

enum class Side { kFront, kBack };

// How a copy's page lies on its side.
enum class Turn { kUpright, kQuarterAnticlockwise, kQuarterClockwise };

// A front's box as the back shows it, behind it: the sheet turns about its
// vertical axis (long: x' = W - x - w) or its horizontal one (short:
// y' = H - y - h). Unmoved for none, which has no back. A box of no size is
// a point mirrored.
Box Behind(const Box& front, const api::Size& sheet, const api::DuplexAxis& duplex);

// `front` as `side` shows it: itself on the front, behind it on the back.
Box OnSide(const Box& front, Side side, const api::Size& sheet, const api::DuplexAxis& duplex);

// A copy's page turn: a rotated copy's front a quarter anticlockwise and its
// back a quarter clockwise, so that the back's top lies behind the front's.
Turn TurnOf(bool rotated, Side side);

// The matrix that lays `trim` (of a form, in points) onto `onto` (on the
// sheet, in millimetres) turned by `turn`, centre on centre and unscaled:
// `onto` is the trim's size, turned.
vexlor::Matrix Placing(const vexlor::Rect& trim, const Box& onto, Turn turn);

}  // namespace imposer::gang

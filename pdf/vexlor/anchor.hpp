#pragma once
// Where a stamp sits on a page: one of nine anchors, or stretched to cover it.
namespace imposer::vexlor {

enum class Anchor {
  TopLeft,
  TopCenter,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  BottomCenter,
  BottomRight,
  Full,  // the stamp scaled in each direction to cover the page
};

}  // namespace imposer::vexlor

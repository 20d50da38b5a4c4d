#pragma once
// Where a page goes inside its cell: size, offset and quarter turn.
#include "pdf/vexlor/geometry.hpp"

namespace imposer::booklet {

struct BestFit {
  double w = 0;   // drawn width of the source before turning
  double h = 0;   // drawn height of the source before turning
  double dx = 0;  // lower-left corner of the placed box inside the destination
  double dy = 0;
  int rotation = 0;  // 0 or 90
  friend bool operator==(const BestFit&, const BestFit&) = default;
};

// Fits `source` into `destination` keeping its aspect ratio and centring it.
// A source that fits is drawn at its natural size unless `scaleUp`. With
// `enforce`, a source whose orientation differs from the destination's is
// turned by 90 degrees; w then runs up the destination and h across it.
BestFit BestFitRectIntoRect(const vexlor::Rect& source, const vexlor::Rect& destination,
                            bool enforce, bool scale_up);

}  // namespace imposer::booklet

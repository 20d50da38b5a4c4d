/*
 * Tables one case for each branch of BestFitRectIntoRect with scale_up off, then one case with it
 * on.
 */
#include "pdf/booklet/best_fit.hpp"

#include <gtest/gtest.h>

namespace imposer::booklet {
namespace {

// A named case; the name is streamed on failure to tell which row broke.
struct FitCase {
  const char* what;
  vexlor::Rect source, destination;
  bool enforce;
  BestFit expected;
};

TEST(BestFitRectIntoRect, EveryBranch) {
  // Shared sources with aspect ratios 2, 1/2 and 1.
  const vexlor::Rect landscape{0, 0, 400, 200}, portrait{0, 0, 200, 400}, square{0, 0, 400, 400};
  // Example row "landscape into wider landscape": as 2 is below ad 3, so the cell height 100 is
  // filled, w=200 and dx=(300-200)/2=50. The two small-page rows fit as they are and return before
  // enforce is looked at. The row with origin 50,70 expects the same result as a destination at
  // the origin, since only widths and heights enter the computation.
  const FitCase cases[] = {
      {"small page centred, not enlarged",
       {0, 0, 100, 100},
       {0, 0, 200, 300},
       true,
       {100, 100, 50, 100, 0}},
      {"small landscape page in a portrait cell is not turned",
       {0, 0, 150, 100},
       {0, 0, 200, 300},
       true,
       {150, 100, 25, 100, 0}},
      {"landscape into wider landscape", landscape, {0, 0, 300, 100}, true, {200, 100, 50, 0, 0}},
      {"landscape into narrower landscape",
       landscape,
       {0, 0, 300, 200},
       true,
       {300, 150, 0, 25, 0}},
      {"landscape into tall portrait, turned",
       landscape,
       {0, 0, 100, 300},
       true,
       {200, 100, 0, 50, 90}},
      {"landscape into squat portrait, turned",
       landscape,
       {0, 0, 150, 200},
       true,
       {200, 100, 25, 0, 90}},
      {"landscape into portrait without enforce",
       landscape,
       {0, 0, 100, 300},
       false,
       {100, 50, 0, 125, 0}},
      {"portrait into wider portrait", portrait, {0, 0, 150, 200}, true, {100, 200, 25, 0, 0}},
      {"portrait into narrower portrait", portrait, {0, 0, 100, 300}, true, {100, 200, 0, 50, 0}},
      {"portrait into landscape, turned", portrait, {0, 0, 300, 200}, true, {150, 300, 0, 25, 90}},
      {"portrait into wide landscape, turned",
       portrait,
       {0, 0, 300, 100},
       true,
       {100, 200, 50, 0, 90}},
      {"portrait into landscape without enforce",
       portrait,
       {0, 0, 300, 200},
       false,
       {100, 200, 100, 0, 0}},
      {"square into portrait", square, {0, 0, 200, 300}, true, {200, 200, 0, 50, 0}},
      {"square into landscape", square, {0, 0, 300, 200}, true, {200, 200, 50, 0, 0}},
      {"offsets are inside the destination whatever its origin",
       portrait,
       {50, 70, 350, 270},
       true,
       {150, 300, 0, 25, 90}},
  };
  // Every row runs with scale_up false.
  for (const FitCase& c : cases)
    EXPECT_EQ(BestFitRectIntoRect(c.source, c.destination, c.enforce, false), c.expected) << c.what;
}

// With scale_up, 100x100 into 200x300 takes the square path with ad below 1: the width 200 sets
// both sides, dy=(300-200)/2=50.
TEST(BestFitRectIntoRect, ScaleUpEnlargesSmallPages) {
  EXPECT_EQ(BestFitRectIntoRect({0, 0, 100, 100}, {0, 0, 200, 300}, true, true),
            (BestFit{200, 200, 0, 50, 0}));
}

}  // namespace
}  // namespace imposer::booklet

#include "server/imposer/gang/sheets/sheet_sides.hpp"

#include <gtest/gtest.h>

#include <string>

namespace imposer::gang {
namespace {

TEST(Behind, MirrorsAboutTheAxisTheSheetTurnsOn) {
  const api::Size sheet{300, 200};
  const Box front{10, 20, 50, 30};
  struct Case {
    api::DuplexAxis duplex;
    Box back;
  };
  for (const Case& c : {Case{api::DuplexAxis::Of("long"), {240, 20, 50, 30}},
                        Case{api::DuplexAxis::Of("short"), {10, 150, 50, 30}},
                        Case{api::DuplexAxis::Of("none"), front}}) {
    EXPECT_EQ(Behind(front, sheet, c.duplex), c.back) << c.duplex.value;
    EXPECT_EQ(Behind(c.back, sheet, c.duplex), front) << c.duplex.value << ": turned back";
  }
}

// A form's trim laid onto its place: the trim's corners land on the place's
// corners, and the middle of the trim's top edge on the edge the turn says.
TEST(Placing, LaysTheTrimOnItsPlaceTurnedAsAsked) {
  const vexlor::Rect trim{10, 20, 110, 70};  // 100 x 50 points
  struct Case {
    std::string name;
    Turn turn;
    bool turned;                // the place is the trim's size turned
    double top_x_mm, top_y_mm;  // where the trim's top middle lands, from the place's corner
  };
  const double w = vexlor::PointsToMm(100), h = vexlor::PointsToMm(50);
  for (const Case& c : {Case{"upright", Turn::kUpright, false, w / 2, h},
                        Case{"anticlockwise", Turn::kQuarterAnticlockwise, true, 0, w / 2},
                        Case{"clockwise", Turn::kQuarterClockwise, true, h, w / 2}}) {
    SCOPED_TRACE(c.name);
    const Box onto{40, 60, c.turned ? h : w, c.turned ? w : h};
    const vexlor::Matrix m = Placing(trim, onto, c.turn);
    const auto at = [&](double u, double v) {
      return std::pair{vexlor::PointsToMm(m.a * u + m.c * v + m.e),
                       vexlor::PointsToMm(m.b * u + m.d * v + m.f)};
    };
    double min_x = 1e9, min_y = 1e9, max_x = -1e9, max_y = -1e9;
    for (const double u : {trim.llx, trim.urx})
      for (const double v : {trim.lly, trim.ury}) {
        const auto [x, y] = at(u, v);
        min_x = std::min(min_x, x), min_y = std::min(min_y, y);
        max_x = std::max(max_x, x), max_y = std::max(max_y, y);
      }
    EXPECT_NEAR(min_x, onto.x, 1e-9);
    EXPECT_NEAR(min_y, onto.y, 1e-9);
    EXPECT_NEAR(max_x, onto.Right(), 1e-9);
    EXPECT_NEAR(max_y, onto.Top(), 1e-9);
    const auto [top_x, top_y] = at((trim.llx + trim.urx) / 2, trim.ury);
    EXPECT_NEAR(top_x, onto.x + c.top_x_mm, 1e-9);
    EXPECT_NEAR(top_y, onto.y + c.top_y_mm, 1e-9);
  }
}

}  // namespace
}  // namespace imposer::gang

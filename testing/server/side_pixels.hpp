#pragma once
// Test helper: what a viewer must see of the pages of one imposed side laid
// out with bleed, checked on a colour raster of the page holding it.
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "pdf/vexlor/geometry.hpp"
#include "server/imposer/prepress/creep.hpp"
#include "server/imposer/prepress/side_layout.hpp"
#include "testing/base/raster.hpp"

namespace imposer::testing {

using imposer::testing::Raster;

inline constexpr std::array<unsigned char, 3> kWhite = {255, 255, 255};
inline constexpr int kColourTolerance = 8;

// Where the side lies on the rasterised page, which is `height` points high,
// at `pixels_per_mm`: its lower-left corner is at `origin`.
struct SideOnPage {
  prepress::Offset origin;
  double height = 0;
  double pixels_per_mm = 5;

  // The pixels of a rectangle of the side (points) but for its outermost
  // ones: the renderer's smoothing mixes the one pixel along a clip's edge
  // with what lies beyond, at any resolution, so colour crossing an edge by
  // two pixels or more still shows.
  Raster::Box Pixels(const vexlor::Rect& r) const {
    const auto px = [this](double points) {
      return static_cast<int>(std::lround(vexlor::PointsToMm(points) * pixels_per_mm));
    };
    return {px(origin.x + r.llx) + 1, px(height - origin.y - r.ury) + 1, px(origin.x + r.urx) - 2,
            px(height - origin.y - r.lly) - 2};
  }
};

// Around each cell's trim: the trim the colour of its page (but for a box of
// 30 x 24 mm at its centre, where the number is), and beyond each edge that
// colour for as far as the page keeps its bleed (none at a fold, at most
// `source_bleed` points, which the page brings), then white up to the clip.
// `colour_of_cell` gives the page's colour, white for an empty cell.
inline std::vector<std::string> BleedProblems(
    const prepress::SideLayout& layout, const SideOnPage& where, double source_bleed,
    const std::function<std::array<unsigned char, 3>(std::size_t)>& colour_of_cell,
    const Raster& raster) {
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < layout.cells.size(); ++i) {
    const auto& [trim, clip] = layout.cells[i];
    const auto colour = colour_of_cell(i);
    const auto check = [&](const std::string& what, const vexlor::Rect& area,
                           const std::array<unsigned char, 3>& expected,
                           const Raster::Box* hole = nullptr) {
      const Raster::Box box = where.Pixels(area);
      if (box.x1 < box.x0 || box.y1 < box.y0) return;
      if (int off = raster.CountOff(box, expected, kColourTolerance, hole))
        problems.push_back(fmt::format("cell {}: {} has {} pixels off", i, what, off));
    };
    const double cx = (trim.llx + trim.urx) / 2, cy = (trim.lly + trim.ury) / 2;
    const double mm = vexlor::MmToPoints(1);
    const Raster::Box number =
        where.Pixels({cx - 15 * mm, cy - 12 * mm, cx + 15 * mm, cy + 12 * mm});
    check("trim", trim, colour, &number);
    // Each edge: how far the clip reaches beyond it, and the strip there.
    const struct {
      const char* name;
      double reach;
      std::function<vexlor::Rect(double, double)> strip;  // from, to beyond the edge
    } edges[] = {
        {"left", trim.llx - clip.llx,
         [&](double a, double b) {
           return vexlor::Rect{trim.llx - b, trim.lly, trim.llx - a, trim.ury};
         }},
        {"right", clip.urx - trim.urx,
         [&](double a, double b) {
           return vexlor::Rect{trim.urx + a, trim.lly, trim.urx + b, trim.ury};
         }},
        {"bottom", trim.lly - clip.lly,
         [&](double a, double b) {
           return vexlor::Rect{trim.llx, trim.lly - b, trim.urx, trim.lly - a};
         }},
        {"top", clip.ury - trim.ury,
         [&](double a, double b) {
           return vexlor::Rect{trim.llx, trim.ury + a, trim.urx, trim.ury + b};
         }},
    };
    for (const auto& edge : edges) {
      const double kept = std::min(edge.reach, source_bleed);
      check(fmt::format("{} bleed", edge.name), edge.strip(0, kept), colour);
      check(fmt::format("{} gutter", edge.name), edge.strip(kept, edge.reach), kWhite);
    }
  }
  return problems;
}

}  // namespace imposer::testing

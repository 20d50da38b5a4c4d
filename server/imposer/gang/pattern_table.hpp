#pragma once
// The most copies of one item that a guillotine pattern fits in a box, for
// every box up to the space's, with the pattern that does it: a dynamic
// program over the raster points (the lengths that sums of the piece's sides
// make), exact for guillotine patterns when the raster is whole.
//
// Sizes here are cells: a trim with the spacing added to its width and
// height, in a box with the spacing added too, so that cells that touch keep
// their trims the spacing apart and the outermost trims stay inside.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "server/api/records.hpp"
#include "server/imposer/gang/cut_tree.hpp"

namespace imposer::gang {

class PatternTable {
 public:
  // The steps a table takes at most, summed over its boxes' cuts: a few
  // milliseconds. Pieces small against the room reach it first.
  static constexpr double kMostWork = 4e6;

  // The table of `trim` for boxes up to `room` (in cells), turned a quarter
  // where that fits more when `rotate`. The work is bounded by `most_work`
  // steps: when the raster points would cost more, only those of sums with
  // few pieces of one of the two sides are kept, then every other point.
  PatternTable(api::Size trim, double spacing, api::Size room, bool rotate,
               double most_work = kMostWork);

  // The most copies in a box of `width` x `height` cells.
  std::int64_t Count(double width, double height) const;
  // The most copies in the whole room.
  std::int64_t Count() const;
  // The pattern of Count(width, height) copies of item number `item` with its
  // box's lower-left corner at (x, y); none when no copy fits.
  std::optional<CutTree> Pattern(std::size_t item, double width, double height, double x,
                                 double y) const;
  bool rotate() const { return rotate_; }
  api::Size trim() const { return trim_; }
  double spacing() const { return spacing_; }
  // Whether the raster was whole, so that the counts are the exact best.
  bool exact() const { return exact_; }

 private:
  struct Choice {
    std::int32_t count = 0;
    std::int8_t kind = 0;  // a kind below: a plain grid, or a cut
    std::int32_t at = 0;   // the raster index of the cut
  };
  static constexpr std::int8_t kEmpty = 0, kUprightGrid = 1, kTurnedGrid = 2, kVertical = 3,
                               kHorizontal = 4;

  struct GridChoice {
    std::int32_t count = 0;
    bool turned = false;
  };
  // The plain grid that holds most in width x height.
  GridChoice BestGrid(double width, double height) const;
  std::optional<CutTree> Grid(std::size_t item, bool turned, double width, double height, double x,
                              double y) const;

  std::size_t Index(std::size_t ix, std::size_t iy) const { return ix * ys_.size() + iy; }
  std::optional<CutTree> Build(std::size_t item, std::size_t ix, std::size_t iy, double x,
                               double y) const;

  api::Size trim_;
  double spacing_;
  api::Size room_;
  bool rotate_;
  std::vector<double> xs_, ys_;  // raster points, ascending, from 0
  std::vector<Choice> table_;
  bool exact_ = true;
};

}  // namespace imposer::gang

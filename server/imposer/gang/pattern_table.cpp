/*
 * Finds the most copies of one piece that guillotine cuts fit in each box up to the room, and the
 * cut tree that places them. The constructor builds raster points along each axis, thins them
 * until the estimated work fits `most_work`, then fills one Choice per box: a plain grid or the
 * best single cut into two smaller boxes already filled. Count and Pattern floor a box to the
 * raster, look up its Choice, and also try a plain grid on the box's real size, keeping whichever
 * holds more. Pattern then rebuilds the tree recursively through Build and Grid.
 */
#include "server/imposer/gang/pattern_table.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace imposer::gang {

namespace {

// Lengths are compared within this margin, so a sum of doubles that lands a hair past a bound
// still counts, and points closer than it merge into one.
constexpr double kTolerance = 1e-7;

struct RasterPoint {
  double at = 0;
  std::int64_t fewest = 0;  // the fewest pieces of one side among the sums that make it
};

// Every i * a + j * b up to `length`, each once, ascending.
std::vector<RasterPoint> RasterOf(double a, double b, double length) {
  std::vector<RasterPoint> points;
  // For a=3, b=5, length 10 this yields 0,3,5,6,8,9,10; only 8 (one of each side) has fewest 1,
  // the rest 0.
  for (std::int64_t i = 0; i * a <= length + kTolerance; ++i)
    for (std::int64_t j = 0; i * a + j * b <= length + kTolerance; ++j)
      points.push_back({i * a + j * b, std::min(i, j)});
  std::ranges::sort(points, {}, &RasterPoint::at);
  std::vector<RasterPoint> merged;
  for (const RasterPoint& point : points) {
    // The merged point keeps the smallest fewest, so a length survives a threshold if any sum
    // reaching it does; when a equals b every point has fewest 0.
    if (!merged.empty() && point.at - merged.back().at < kTolerance)
      merged.back().fewest = std::min(merged.back().fewest, point.fewest);
    else
      merged.push_back(point);
  }
  return merged;
}

std::vector<double> PointsUpTo(const std::vector<RasterPoint>& raster, std::int64_t fewest) {
  std::vector<double> out;
  for (const RasterPoint& point : raster)
    if (point.fewest <= fewest) out.push_back(point.at);
  return out;
}

// Points 0, n, 2n, ... of `points` and its last: fewer lengths, each still
// one that pieces make.
std::vector<double> EveryNth(const std::vector<double>& points, std::size_t n) {
  std::vector<double> out;
  for (std::size_t i = 0; i < points.size(); i += n) out.push_back(points[i]);
  // `points` always holds 0, so `out` is never empty; the last point is kept so the largest box,
  // the room itself, stays in the table.
  if (out.back() != points.back()) out.push_back(points.back());
  return out;
}

double WorkOf(std::size_t nx, std::size_t ny) {
  // Estimates the cuts tried over all boxes: each of nx*ny boxes tries up to half its points on
  // each axis, e.g. 100 x 100 points give 1e6.
  return static_cast<double>(nx) * static_cast<double>(ny) * static_cast<double>(nx + ny) / 2;
}

// How many cells of a x b a plain grid puts in width x height.
std::int32_t GridCount(double width, double height, double a, double b) {
  // The margin lets a length of 29.9999999 cells hold three cells of 10.
  return static_cast<std::int32_t>((width + kTolerance) / a) *
         static_cast<std::int32_t>((height + kTolerance) / b);
}

// The index of the largest point not beyond `length`; points[0] is 0.
std::size_t Floor(const std::vector<double>& points, double length) {
  // Needs length >= -kTolerance, or upper_bound returns begin and the subtraction wraps; Count and
  // Pattern check that first. For points {0,10,20,30} and 25 this gives 2.
  const auto after = std::upper_bound(points.begin(), points.end(), length + kTolerance);
  return static_cast<std::size_t>(after - points.begin()) - 1;
}

}  // namespace

PatternTable::PatternTable(api::Size trim, double spacing, api::Size room, bool rotate,
                           double most_work)
    : trim_(trim), spacing_(spacing), room_(room), rotate_(rotate) {
  const double a = trim.width + spacing, b = trim.height + spacing;
  // Upright only, a row holds widths a and a column heights b.
  const std::vector<RasterPoint> x_raster = RasterOf(a, rotate ? b : a, room.width);
  const std::vector<RasterPoint> y_raster = RasterOf(rotate ? a : b, b, room.height);
  // Starts from the largest fewest so the first try keeps every point; exact_ stays true only when
  // that try fits the budget. At 0 only lengths made from a single side remain.
  std::int64_t fewest = 0;
  for (const auto* raster : {&x_raster, &y_raster})
    for (const RasterPoint& point : *raster) fewest = std::max(fewest, point.fewest);
  for (;; --fewest) {
    xs_ = PointsUpTo(x_raster, fewest);
    ys_ = PointsUpTo(y_raster, fewest);
    if (fewest == 0 || WorkOf(xs_.size(), ys_.size()) <= most_work) break;
    exact_ = false;
  }
  // Tiny pieces in a large room: every other point, then every third...
  const std::vector<double> all_xs = xs_, all_ys = ys_;
  // Still over budget even at fewest 0, so every second point is kept, then every third, and so
  // on, always with 0 and the last.
  for (std::size_t stride = 2; WorkOf(xs_.size(), ys_.size()) > most_work; ++stride) {
    exact_ = false;
    xs_ = EveryNth(all_xs, stride);
    ys_ = EveryNth(all_ys, stride);
  }

  // Boxes fill with ix outer and iy inner, so every smaller box a cut refers to is already filled.
  table_.resize(xs_.size() * ys_.size());
  const double cell_area = a * b;
  for (std::size_t ix = 0; ix < xs_.size(); ++ix) {
    for (std::size_t iy = 0; iy < ys_.size(); ++iy) {
      const double width = xs_[ix], height = ys_[iy];
      // A plain grid, upright or turned: with every raster point no better
      // than the cuts below find, with fewer points often much better.
      Choice best{GridCount(width, height, a, b), kUprightGrid, 0};
      if (const std::int32_t turned = rotate ? GridCount(width, height, b, a) : 0;
          turned > best.count)
        best = {turned, kTurnedGrid, 0};
      if (best.count == 0) best.kind = kEmpty;
      // No pattern holds more than the area allows.
      const auto most = static_cast<std::int32_t>(width * height / cell_area + kTolerance);
      // Two pointers: as the cut point p grows, what is left shrinks, so `rest` only moves down
      // from ix. Since p >= 1 gives xs_[p] > 0, `rest` is always below ix. Cuts past half are
      // skipped because they repeat earlier pairs with the parts swapped.
      std::size_t rest = ix;
      for (std::size_t p = 1; p < xs_.size() && best.count < most; ++p) {
        if (xs_[p] > width / 2 + kTolerance) break;
        while (xs_[rest] > width - xs_[p] + kTolerance) --rest;
        const std::int32_t count = table_[Index(p, iy)].count + table_[Index(rest, iy)].count;
        // Only the cut's index is stored; Build recomputes the second part's index from it.
        if (count > best.count) best = {count, kVertical, static_cast<std::int32_t>(p)};
      }
      rest = iy;
      for (std::size_t p = 1; p < ys_.size() && best.count < most; ++p) {
        if (ys_[p] > height / 2 + kTolerance) break;
        while (ys_[rest] > height - ys_[p] + kTolerance) --rest;
        const std::int32_t count = table_[Index(ix, p)].count + table_[Index(ix, rest)].count;
        if (count > best.count) best = {count, kHorizontal, static_cast<std::int32_t>(p)};
      }
      table_[Index(ix, iy)] = best;
    }
  }
}

PatternTable::GridChoice PatternTable::BestGrid(double width, double height) const {
  const double a = trim_.width + spacing_, b = trim_.height + spacing_;
  const std::int32_t upright = GridCount(width, height, a, b);
  const std::int32_t turned = rotate_ ? GridCount(width, height, b, a) : 0;
  return turned > upright ? GridChoice{turned, true} : GridChoice{upright, false};
}

std::int64_t PatternTable::Count(double width, double height) const {
  if (width < -kTolerance || height < -kTolerance) return 0;
  // A thinned raster may miss a length that a plain grid uses.
  return std::max(table_[Index(Floor(xs_, width), Floor(ys_, height))].count,
                  BestGrid(width, height).count);
}

std::int64_t PatternTable::Count() const { return Count(room_.width, room_.height); }

std::optional<CutTree> PatternTable::Pattern(std::size_t item, double width, double height,
                                             double x, double y) const {
  if (width < -kTolerance || height < -kTolerance) return std::nullopt;
  const std::size_t ix = Floor(xs_, width), iy = Floor(ys_, height);
  // A grid wins only when it holds strictly more, matching the max in Count, so the tree always
  // holds Count(width, height) copies.
  if (const GridChoice grid = BestGrid(width, height); grid.count > table_[Index(ix, iy)].count)
    return Grid(item, grid.turned, width, height, x, y);
  return Build(item, ix, iy, x, y);
}

std::optional<CutTree> PatternTable::Grid(std::size_t item, bool turned, double width,
                                          double height, double x, double y) const {
  const api::Size trim = turned ? trim_.Transpose() : trim_;
  const double cw = trim.width + spacing_, ch = trim.height + spacing_;
  const auto cols = static_cast<std::int64_t>(width / cw + kTolerance);
  const auto rows = static_cast<std::int64_t>(height / ch + kTolerance);
  std::optional<CutTree> grid;
  // Columns run left to right from x, with rows stacked up from y inside each; rows join by
  // Split(false) and columns by Split(true). The result is none when no column or no row fits.
  for (std::int64_t col = 0; col < cols; ++col) {
    std::optional<CutTree> column;
    for (std::int64_t row = 0; row < rows; ++row) {
      const Placement placement{
          .item = item,
          .trim = {x + static_cast<double>(col) * cw, y + static_cast<double>(row) * ch, trim.width,
                   trim.height},
          .rotated = turned};
      column = column ? CutTree::Split(false, std::move(*column), CutTree::Leaf(placement))
                      : CutTree::Leaf(placement);
    }
    grid = grid ? CutTree::Split(true, std::move(*grid), std::move(*column)) : std::move(column);
  }
  return grid;
}

std::optional<CutTree> PatternTable::Build(std::size_t item, std::size_t ix, std::size_t iy,
                                           double x, double y) const {
  const Choice& choice = table_[Index(ix, iy)];
  switch (choice.kind) {
    case kUprightGrid:
    case kTurnedGrid:
      return Grid(item, choice.kind == kTurnedGrid, xs_[ix], ys_[iy], x, y);
    case kVertical:
    case kHorizontal: {
      const bool vertical = choice.kind == kVertical;
      const auto p = static_cast<std::size_t>(choice.at);
      const std::vector<double>& points = vertical ? xs_ : ys_;
      const std::size_t whole = vertical ? ix : iy;
      // The second part takes what the cut leaves, floored to the raster, and is placed at offset
      // points[p].
      const std::size_t rest = Floor(points, points[whole] - points[p]);
      std::optional<CutTree> first = vertical ? Build(item, p, iy, x, y) : Build(item, ix, p, x, y);
      std::optional<CutTree> second = vertical ? Build(item, rest, iy, x + points[p], y)
                                               : Build(item, ix, rest, x, y + points[p]);
      // A part whose Choice is kEmpty builds to none, so the other part stands alone without a
      // split.
      if (!first) return second;
      if (!second) return first;
      return CutTree::Split(vertical, std::move(*first), std::move(*second));
    }
    default:
      return std::nullopt;
  }
}

}  // namespace imposer::gang

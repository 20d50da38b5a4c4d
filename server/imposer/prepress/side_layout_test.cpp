// The layout of an imposed side: today's grid without bleed, gaps at cuts,
// clips meeting at folds and in the middle of gaps.
#include "server/imposer/prepress/side_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "pdf/booklet/tile_content.hpp"
#include "testing/server/catalogue_entries.hpp"

namespace imposer::prepress {
namespace {

using testing::EveryEntryAndBinding;
using vexlor::Rect;

constexpr vexlor::Dim kA5{419.53, 595.28};

TEST(LayOutSide, WithoutBleedItIsTheEnginesGrid) {
  for (const auto& c : EveryEntryAndBinding()) {
    SCOPED_TRACE(c.Name());
    const GridLines lines = ClassifyGridLines(c.entry, c.binding);
    const SideLayout layout = LayOutSide(kA5, lines, 0);
    const auto cols = static_cast<double>(lines.grid.cols);
    const auto rows = static_cast<double>(lines.grid.rows);
    EXPECT_EQ(layout.size, (vexlor::Dim{cols * kA5.width, rows * kA5.height}));

    const std::vector<Rect> engine = booklet::RectsForGrid(
        layout.size,
        {.cols = static_cast<int>(lines.grid.cols), .rows = static_cast<int>(lines.grid.rows)});
    ASSERT_EQ(layout.cells.size(), engine.size());
    for (std::size_t i = 0; i < engine.size(); ++i) {
      SCOPED_TRACE(i);
      const Rect& trim = layout.cells[i].trim;
      // The engine divides the side by the grid; the layout multiplies the cell.
      EXPECT_DOUBLE_EQ(trim.llx, engine[i].llx);
      EXPECT_DOUBLE_EQ(trim.lly, engine[i].lly);
      EXPECT_DOUBLE_EQ(trim.urx, engine[i].urx);
      EXPECT_DOUBLE_EQ(trim.ury, engine[i].ury);
      const auto [row, col] = lines.grid.ToCell(static_cast<std::int64_t>(i));
      EXPECT_EQ(trim.llx, static_cast<double>(col) * kA5.width);
      EXPECT_EQ(trim.lly, (rows - 1 - static_cast<double>(row)) * kA5.height);
      EXPECT_EQ(layout.cells[i].clip, trim);
    }
  }
}

// 8-up long: folds after rows 1 and 3, a cut after row 2 and between the columns.
TEST(LayOutSide, EightUpLongWithBleed) {
  const GridLines lines{.grid = {2, 4},
                        .horizontal = {LineKind::kFold, LineKind::kCut, LineKind::kFold},
                        .vertical = {LineKind::kCut}};
  const SideLayout layout = LayOutSide({100, 200}, lines, 3);
  EXPECT_EQ(layout.size, (vexlor::Dim{3 + 100 + 6 + 100 + 3, 3 + 400 + 6 + 400 + 3}));
  EXPECT_EQ(layout.columns, (std::vector<Span>{{3, 103}, {109, 209}}));
  EXPECT_EQ(layout.rows, (std::vector<Span>{{609, 809}, {409, 609}, {203, 403}, {3, 203}}));
  EXPECT_EQ(layout.GridTrim(), (Rect{3, 3, 209, 809}));
  struct Case {
    int cell;
    Rect trim, clip;
  };
  for (const Case& c : {
           // Outer edges top and left, the cut to the right, the fold below.
           Case{0, {3, 609, 103, 809}, {0, 609, 106, 812}},
           // The fold above, the cut below: bleed up to the middle of the gap.
           Case{3, {109, 409, 209, 609}, {106, 406, 212, 609}},
           Case{4, {3, 203, 103, 403}, {0, 203, 106, 406}},
           Case{7, {109, 3, 209, 203}, {106, 0, 212, 203}},
       }) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(layout.cells[c.cell].trim, c.trim);
    EXPECT_EQ(layout.cells[c.cell].clip, c.clip);
  }
}

double Area(const Rect& r) { return std::max(0.0, r.Width()) * std::max(0.0, r.Height()); }
Rect Intersection(const Rect& a, const Rect& b) {
  return {std::max(a.llx, b.llx), std::max(a.lly, b.lly), std::min(a.urx, b.urx),
          std::min(a.ury, b.ury)};
}

// Every point of the side belongs to exactly one page's artwork: the clips
// tile the side, each holds its trim, and the trim is the cell size.
TEST(LayOutSide, ClipsTileTheSideForEveryEntry) {
  constexpr double kBleed = 8.5;
  for (const auto& c : EveryEntryAndBinding()) {
    SCOPED_TRACE(c.Name());
    const GridLines lines = ClassifyGridLines(c.entry, c.binding);
    const SideLayout layout = LayOutSide(kA5, lines, kBleed);
    double covered = 0;
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
      const CellBoxes& cell = layout.cells[i];
      EXPECT_NEAR(cell.trim.Width(), kA5.width, 1e-9);
      EXPECT_NEAR(cell.trim.Height(), kA5.height, 1e-9);
      EXPECT_EQ(Intersection(cell.clip, cell.trim), cell.trim) << i;
      EXPECT_EQ(Intersection(cell.clip, {0, 0, layout.size.width, layout.size.height}), cell.clip)
          << i;
      covered += Area(cell.clip);
      for (std::size_t j = i + 1; j < layout.cells.size(); ++j)
        EXPECT_NEAR(Area(Intersection(cell.clip, layout.cells[j].clip)), 0, 1e-6) << i << "," << j;
    }
    EXPECT_NEAR(covered, layout.size.width * layout.size.height, 1e-6);
    const auto cuts = [](const std::vector<LineKind>& kinds) {
      return static_cast<double>(std::count(kinds.begin(), kinds.end(), LineKind::kCut));
    };
    EXPECT_NEAR(layout.size.width,
                lines.grid.cols * kA5.width + 2 * kBleed * (cuts(lines.vertical) + 1), 1e-9);
    EXPECT_NEAR(layout.size.height,
                lines.grid.rows * kA5.height + 2 * kBleed * (cuts(lines.horizontal) + 1), 1e-9);
  }
}

}  // namespace
}  // namespace imposer::prepress

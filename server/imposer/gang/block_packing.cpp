#include "server/imposer/gang/block_packing.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "server/imposer/gang/run_lengths.hpp"

namespace imposer::gang {

namespace {

constexpr double kTolerance = 1e-7;

double Area(const Box& box) { return box.width * box.height; }

// Whether one copy of the table's item fits `rect`, upright or turned.
bool OneFits(const PatternTable& table, const Box& rect) {
  const double a = table.trim().width + table.spacing(), b = table.trim().height + table.spacing();
  return (a <= rect.width + kTolerance && b <= rect.height + kTolerance) ||
         (table.rotate() && b <= rect.width + kTolerance && a <= rect.height + kTolerance);
}

std::optional<CutTree> Join(bool vertical, std::optional<CutTree> first,
                            std::optional<CutTree> second) {
  if (!first) return second;
  if (!second) return first;
  return CutTree::Split(vertical, std::move(*first), std::move(*second));
}

class Packer {
 public:
  Packer(std::span<const PatternTable* const> tables, std::span<const std::int64_t> want,
         std::span<const std::size_t> order)
      : tables_(tables), left_(want.begin(), want.end()), order_(order), copies_(want.size()) {}

  Packed Pack(const Box& room) {
    std::optional<CutTree> tree = Fill(room);
    return {std::move(tree), std::move(copies_)};
  }

 private:
  // A block: its pattern, its size in cells, and a hole beside its last
  // column (or row), where a grid's last column (row) is not full.
  struct Block {
    CutTree tree;
    double width = 0, height = 0;
    std::optional<Box> hole;
    bool hole_above = false;  // the hole lies above the last column, else right of the last row
  };

  struct Grid {
    bool turned = false;
    bool by_columns = true;  // filled column by column, else row by row
    std::int64_t per_line = 0, lines = 0;
    double cw = 0, ch = 0;  // a cell
    double Width() const { return static_cast<double>(by_columns ? lines : per_line) * cw; }
    double Height() const { return static_cast<double>(by_columns ? per_line : lines) * ch; }
  };

  // `copies` copies of `item` in `rect`: a grid, its columns (or rows) full
  // but the last, the one that leaves the largest rectangle beside it; when
  // no grid holds them, the item's best pattern for the rectangle.
  Block BlockOf(std::size_t item, std::int64_t copies, const Box& rect) const {
    const PatternTable& table = *tables_[item];
    std::optional<Grid> best;
    double best_rest = 0;
    for (const bool turned : {false, true}) {
      if (turned && !table.rotate()) break;
      const api::Size trim = turned ? table.trim().Transpose() : table.trim();
      const double cw = trim.width + table.spacing(), ch = trim.height + table.spacing();
      for (const bool by_columns : {true, false}) {
        // Lines of `per_line` copies: columns of that many rows, or rows.
        const double line_length = by_columns ? rect.height : rect.width;
        const auto most =
            static_cast<std::int64_t>(line_length / (by_columns ? ch : cw) + kTolerance);
        for (std::int64_t per_line = std::min(most, copies); per_line >= 1; --per_line) {
          const Grid grid{turned, by_columns, per_line, CeilDiv(copies, per_line), cw, ch};
          const double width = grid.Width(), height = grid.Height();
          if (width > rect.width + kTolerance || height > rect.height + kTolerance) continue;
          const double rest =
              std::max(rect.width * (rect.height - height), (rect.width - width) * rect.height);
          if (!best || rest > best_rest + kTolerance) best = grid, best_rest = rest;
        }
      }
    }
    if (best) return GridBlock(item, copies, *best, rect);
    CutTree tree = *FirstLeaves(*table.Pattern(item, rect.width, rect.height, rect.x, rect.y),
                                static_cast<std::size_t>(copies));
    const Box bounds = BoundsOf(tree);
    return {std::move(tree), bounds.Right() + table.spacing() - rect.x,
            bounds.Top() + table.spacing() - rect.y};
  }

  Block GridBlock(std::size_t item, std::int64_t copies, const Grid& grid, const Box& rect) const {
    const PatternTable& table = *tables_[item];
    const api::Size trim = grid.turned ? table.trim().Transpose() : table.trim();
    // One line of `count` cells from (x, y), then the lines side by side.
    const auto line = [&](std::int64_t count, double x, double y) {
      std::optional<CutTree> tree;
      for (std::int64_t k = 0; k < count; ++k) {
        const double step = static_cast<double>(k);
        const Placement placement{
            .item = item,
            .trim = {grid.by_columns ? x : x + step * grid.cw,
                     grid.by_columns ? y + step * grid.ch : y, trim.width, trim.height},
            .rotated = grid.turned};
        tree = Join(!grid.by_columns, std::move(tree), CutTree::Leaf(placement));
      }
      return std::move(*tree);
    };
    const std::int64_t full = copies / grid.per_line, rest = copies % grid.per_line;
    std::optional<CutTree> tree;
    for (std::int64_t k = 0; k <= full; ++k) {
      const std::int64_t count = k < full ? grid.per_line : rest;
      if (count == 0) break;
      const double step = static_cast<double>(k);
      const double x = grid.by_columns ? rect.x + step * grid.cw : rect.x;
      const double y = grid.by_columns ? rect.y : rect.y + step * grid.ch;
      tree = Join(grid.by_columns, std::move(tree), line(count, x, y));
    }
    Block block{std::move(*tree), grid.Width(), grid.Height()};
    if (rest > 0) {
      const double done = static_cast<double>(full), part = static_cast<double>(rest);
      block.hole_above = grid.by_columns;
      block.hole = grid.by_columns ? Box{rect.x + done * grid.cw, rect.y + part * grid.ch, grid.cw,
                                         grid.Height() - part * grid.ch}
                                   : Box{rect.x + part * grid.cw, rect.y + done * grid.ch,
                                         grid.Width() - part * grid.cw, grid.ch};
    }
    return block;
  }

  std::optional<CutTree> Fill(const Box& rect) {
    if (rect.width <= kTolerance || rect.height <= kTolerance) return std::nullopt;
    for (std::size_t k = 0; k < order_.size(); ++k) {
      const std::size_t item = order_[k];
      if (left_[item] == 0 || !OneFits(*tables_[item], rect)) continue;
      // Items of one size that follow each other in the order share a
      // block, as one item would: the first take the first copies.
      std::vector<std::size_t> sharing;
      std::int64_t wanted = 0;
      for (std::size_t j = k; j < order_.size() && tables_[order_[j]] == tables_[item]; ++j)
        if (left_[order_[j]] > 0) sharing.push_back(order_[j]), wanted += left_[order_[j]];
      const std::int64_t copies = std::min(wanted, tables_[item]->Count(rect.width, rect.height));
      Block block = BlockOf(item, copies, rect);
      Share(block.tree, sharing);
      const double bw = block.width, bh = block.height;
      const Box right_whole{rect.x + bw, rect.y, rect.width - bw, rect.height};
      const Box above_block{rect.x, rect.y + bh, bw, rect.height - bh};
      const Box above_whole{rect.x, rect.y + bh, rect.width, rect.height - bh};
      const Box right_block{rect.x + bw, rect.y, rect.width - bw, bh};
      // Cut so that the larger rest is as large as can be; the hole, the
      // smallest, is filled last.
      const bool right_first = std::max(Area(right_whole), Area(above_block)) >=
                               std::max(Area(above_whole), Area(right_block));
      std::optional<CutTree> first = Fill(right_first ? right_whole : above_whole);
      std::optional<CutTree> second = Fill(right_first ? above_block : right_block);
      std::optional<CutTree> whole = std::move(block.tree);
      if (block.hole) whole = WithHole(std::move(*whole), *block.hole, block.hole_above);
      if (right_first)
        return Join(true, Join(false, std::move(whole), std::move(second)), std::move(first));
      return Join(false, Join(true, std::move(whole), std::move(second)), std::move(first));
    }
    return std::nullopt;
  }

  // Gives the leaves of `tree`, in order, to `sharing` in order, each as
  // many as it has left.
  void Share(CutTree& tree, std::span<const std::size_t> sharing) {
    if (tree.leaf) {
      const auto taker = std::ranges::find_if(sharing, [&](std::size_t i) { return left_[i] > 0; });
      tree.leaf->item = *taker;
      --left_[*taker];
      ++copies_[*taker];
      return;
    }
    for (CutTree& part : tree.parts) Share(part, sharing);
  }

  // A grid's pattern with what fits in the hole beside its last line: the
  // last line split off with one cut, then the hole cut from it.
  CutTree WithHole(CutTree grid, const Box& hole, bool above) {
    std::optional<CutTree> filler = Fill(hole);
    if (!filler) return grid;
    // The grid's lines are joined first to last: its second part is the last line.
    if (grid.leaf || grid.vertical != above) {
      return std::move(*Join(!above, std::move(grid), std::move(filler)));
    }
    CutTree last = std::move(grid.parts[1]);
    grid.parts[1] = std::move(*Join(!above, std::move(last), std::move(filler)));
    return grid;
  }

  std::span<const PatternTable* const> tables_;
  std::vector<std::int64_t> left_;
  std::span<const std::size_t> order_;
  std::vector<std::int64_t> copies_;
};

}  // namespace

Packed PackBlocks(std::span<const PatternTable* const> tables, std::span<const std::int64_t> want,
                  std::span<const std::size_t> order, const Box& room) {
  return Packer(tables, want, order).Pack(room);
}

}  // namespace imposer::gang

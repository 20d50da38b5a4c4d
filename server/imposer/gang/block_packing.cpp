#include "server/imposer/gang/block_packing.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "server/imposer/gang/run_lengths.hpp"

namespace imposer::gang {

namespace {

constexpr double kTolerance = 1e-7;

double Area(const Box& box) { return box.width * box.height; }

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
  // The block of `copies` copies of `item` with the smallest area in `rect`.
  CutTree Block(std::size_t item, std::int64_t copies, const Box& rect) const {
    const PatternTable& table = *tables_[item];
    const double s = table.spacing();
    std::vector<std::pair<double, double>> boxes{{rect.width, rect.height}};
    for (const bool turned : {false, true}) {
      if (turned && !table.rotate()) break;
      const api::Size trim = turned ? table.trim().Transpose() : table.trim();
      const double cw = trim.width + s, ch = trim.height + s;
      const auto most_cols = static_cast<std::int64_t>(rect.width / cw + kTolerance);
      for (std::int64_t cols = 1; cols <= most_cols; ++cols) {
        const double height = static_cast<double>(CeilDiv(copies, cols)) * ch;
        if (height <= rect.height + kTolerance)
          boxes.emplace_back(static_cast<double>(cols) * cw, height);
        if (cols >= copies) break;
      }
    }
    // The whole rectangle holds them all; a grid's box is often smaller.
    std::pair<double, double> best = boxes.front();
    for (const auto& box : boxes)
      if (box.first * box.second < best.first * best.second - kTolerance &&
          table.Count(box.first, box.second) >= copies)
        best = box;
    return *FirstLeaves(*table.Pattern(item, best.first, best.second, rect.x, rect.y),
                        static_cast<std::size_t>(copies));
  }

  std::optional<CutTree> Fill(const Box& rect) {
    if (rect.width <= kTolerance || rect.height <= kTolerance) return std::nullopt;
    for (const std::size_t item : order_) {
      if (left_[item] == 0) continue;
      const std::int64_t fits = tables_[item]->Count(rect.width, rect.height);
      if (fits == 0) continue;
      const std::int64_t copies = std::min(left_[item], fits);
      left_[item] -= copies;
      copies_[item] += copies;
      CutTree block = Block(item, copies, rect);
      const Box bounds = BoundsOf(block);
      const double s = tables_[item]->spacing();
      const double bw = bounds.Right() + s - rect.x, bh = bounds.Top() + s - rect.y;
      const Box right_whole{rect.x + bw, rect.y, rect.width - bw, rect.height};
      const Box above_block{rect.x, rect.y + bh, bw, rect.height - bh};
      const Box above_whole{rect.x, rect.y + bh, rect.width, rect.height - bh};
      const Box right_block{rect.x + bw, rect.y, rect.width - bw, bh};
      // Cut so that the larger rest is as large as can be.
      if (std::max(Area(right_whole), Area(above_block)) >=
          std::max(Area(above_whole), Area(right_block))) {
        std::optional<CutTree> right = Fill(right_whole);
        std::optional<CutTree> above = Fill(above_block);
        return Join(true, Join(false, std::move(block), std::move(above)), std::move(right));
      }
      std::optional<CutTree> above = Fill(above_whole);
      std::optional<CutTree> right = Fill(right_block);
      return Join(false, Join(true, std::move(block), std::move(right)), std::move(above));
    }
    return std::nullopt;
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

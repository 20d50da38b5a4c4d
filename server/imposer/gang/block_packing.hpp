#pragma once
// One mixed layout: wanted copies of several items packed as blocks (an
// item's copies in a grid whose last column or row may be short, the hole
// beside it filled too, or in the item's best pattern when no grid holds
// them), each block set in a corner of a free rectangle whose rest is split
// in two with one straight cut, so the layout stays cuttable with a
// guillotine.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "server/imposer/gang/cut_tree.hpp"
#include "server/imposer/gang/pattern_table.hpp"

namespace imposer::gang {

struct Packed {
  std::optional<CutTree> tree;       // none when nothing fits
  std::vector<std::int64_t> copies;  // placed, by item
};

// Up to `want[i]` copies of each item i (whose table is `tables[i]`) in
// `room`, a box of cells: items taken in `order`, each as much as fits where
// it comes, in as many blocks as the free rectangles need.
Packed PackBlocks(std::span<const PatternTable* const> tables, std::span<const std::int64_t> want,
                  std::span<const std::size_t> order, const Box& room);

}  // namespace imposer::gang

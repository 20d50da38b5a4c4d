#pragma once
// A guillotine pattern of trims: one trim, or a straight cut across the
// pattern with a smaller pattern on each side. Every pattern the planner
// makes is built as such a tree, so each layout can be cut apart by
// construction, and its cut sequence follows from the tree.
#include <optional>
#include <vector>

#include "server/imposer/gang/gang_plan.hpp"

namespace imposer::gang {

struct CutTree {
  std::optional<Placement> leaf;  // a single trim; else the parts below
  bool vertical = false;          // the parts lie left and right, else below and above
  std::vector<CutTree> parts;     // two, the left (or lower) first

  static CutTree Leaf(const Placement& placement) { return {.leaf = placement}; }
  // `first` then `second`, side by side when `vertical`, else one above the other.
  static CutTree Split(bool vertical, CutTree first, CutTree second);
};

// The trims of `tree`, its leaves left to right and bottom to top.
std::vector<Placement> PlacementsOf(const CutTree& tree);

// The smallest box around every trim of `tree`.
Box BoundsOf(const CutTree& tree);

// `tree` with only its first `count` leaves (none when `count` is 0). Taking
// trims out of a guillotine pattern leaves a guillotine pattern.
std::optional<CutTree> FirstLeaves(const CutTree& tree, std::size_t count);

// The cuts that take `tree`'s trims out of `sheet`, in the order an operator
// makes them: the margins first, then each part's cut and each part in turn.
// Every cut runs along a trim's edge, so the gaps between trims fall as waste.
std::vector<Cut> CutsOf(const CutTree& tree, const Box& sheet);

}  // namespace imposer::gang

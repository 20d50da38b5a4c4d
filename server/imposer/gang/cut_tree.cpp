/*
 * Builds and reads guillotine cut trees: Split makes a node of two parts, PlacementsOf and
 * BoundsOf walk the tree first part first, FirstLeaves keeps a leading count of leaves, and CutsOf
 * turns a tree into an ordered cut list for a sheet. CutsOf trims each piece to its subtree's
 * bounds, then cuts at the first part's far edge and recurses into both sides, so each cut is
 * listed before the cuts inside the pieces it makes.
 */
#include "server/imposer/gang/cut_tree.hpp"

#include <algorithm>
#include <utility>

namespace imposer::gang {

namespace {

// Gaps narrower than this are no strip to cut off.
constexpr double kTolerance = 1e-6;

void CollectPlacements(const CutTree& tree, std::vector<Placement>& out) {
  if (tree.leaf) {
    out.push_back(*tree.leaf);
    return;
  }
  for (const CutTree& part : tree.parts) CollectPlacements(part, out);
}

// Splits `piece` at `at` (along x when vertical) into its two parts, recording the cut.
std::pair<Box, Box> CutPiece(const Box& piece, bool vertical, double at, std::vector<Cut>& cuts) {
  // The cut is recorded with the whole piece before the split, so each Cut names the piece as it
  // lies when cut; the two boxes returned share the edge at `at`.
  cuts.push_back({.piece = piece, .vertical = vertical, .at = at});
  if (vertical)
    return {{piece.x, piece.y, at - piece.x, piece.height},
            {at, piece.y, piece.Right() - at, piece.height}};
  return {{piece.x, piece.y, piece.width, at - piece.y},
          {piece.x, at, piece.width, piece.Top() - at}};
}

// Cuts off the strips of `piece` beyond `bounds`: left, right, bottom, top.
Box TrimMargins(Box piece, const Box& bounds, std::vector<Cut>& cuts) {
  // Each step narrows `piece` before the next test. Example: piece {0,0,100,50}, bounds
  // {10,0,80,50}: the left cut at 10 leaves {10,0,90,50}, the right cut at 90 leaves {10,0,80,50},
  // and no cut is made along y.
  if (bounds.x > piece.x + kTolerance) piece = CutPiece(piece, true, bounds.x, cuts).second;
  if (bounds.Right() < piece.Right() - kTolerance)
    piece = CutPiece(piece, true, bounds.Right(), cuts).first;
  if (bounds.y > piece.y + kTolerance) piece = CutPiece(piece, false, bounds.y, cuts).second;
  if (bounds.Top() < piece.Top() - kTolerance)
    piece = CutPiece(piece, false, bounds.Top(), cuts).first;
  return piece;
}

void CollectCuts(const CutTree& tree, const Box& piece, std::vector<Cut>& cuts) {
  const Box inner = TrimMargins(piece, BoundsOf(tree), cuts);
  if (tree.leaf) return;
  const Box first = BoundsOf(tree.parts[0]);
  // The cut lies on the first part's right (or top) edge, so any gap between the parts goes to the
  // second piece and is cut off as its margin in the recursive call.
  const auto [near, far] =
      CutPiece(inner, tree.vertical, tree.vertical ? first.Right() : first.Top(), cuts);
  CollectCuts(tree.parts[0], near, cuts);
  CollectCuts(tree.parts[1], far, cuts);
}

std::optional<CutTree> TakeLeaves(const CutTree& tree, std::size_t& left) {
  // `left` is shared by reference across the walk, so the first part takes all it can and the
  // second gets what remains.
  if (left == 0) return std::nullopt;
  if (tree.leaf) {
    --left;
    return tree;
  }
  std::optional<CutTree> first = TakeLeaves(tree.parts[0], left);
  std::optional<CutTree> second = TakeLeaves(tree.parts[1], left);
  // A part left empty is dropped and its sibling takes this node's place rather than a split with
  // one side.
  if (!first) return second;
  if (!second) return first;
  return CutTree::Split(tree.vertical, std::move(*first), std::move(*second));
}

}  // namespace

CutTree CutTree::Split(bool vertical, CutTree first, CutTree second) {
  CutTree tree{.vertical = vertical};
  tree.parts.push_back(std::move(first));
  tree.parts.push_back(std::move(second));
  return tree;
}

std::vector<Placement> PlacementsOf(const CutTree& tree) {
  std::vector<Placement> out;
  CollectPlacements(tree, out);
  return out;
}

Box BoundsOf(const CutTree& tree) {
  if (tree.leaf) return tree.leaf->trim;
  const Box a = BoundsOf(tree.parts[0]);
  const Box b = BoundsOf(tree.parts[1]);
  // The union of both parts' boxes: lowest corner, highest right and top edges.
  const double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.Right(), b.Right()) - x, std::max(a.Top(), b.Top()) - y};
}

std::optional<CutTree> FirstLeaves(const CutTree& tree, std::size_t count) {
  return TakeLeaves(tree, count);
}

std::vector<Cut> CutsOf(const CutTree& tree, const Box& sheet) {
  std::vector<Cut> cuts;
  CollectCuts(tree, sheet, cuts);
  return cuts;
}

}  // namespace imposer::gang

/*
 * Checks a gang plan against its items and settings, reporting each violation as a line of text.
 * PlacementProblems checks each layout's trims for size, position within the trims' space and
 * spacing. GuillotineProblems asks whether straight cuts alone could separate the trims, by
 * splitting them recursively. CutProblems replays the layout's own cut list from the whole sheet
 * and checks the pieces it leaves. PlanProblems runs all three on every layout, then checks
 * produced quantities, sheet totals and cost, with every comparison allowing kTolerance.
 */
#include "testing/server/gang_checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include <fmt/format.h>

namespace imposer::testing {

namespace {

// Lengths are in millimetres, as Text prints them, and every comparison allows this much slack for
// rounding.
constexpr double kTolerance = 1e-6;

std::string Text(const gang::Box& box) {
  return fmt::format("{:.3f}x{:.3f}mm at ({:.3f}, {:.3f})", box.width, box.height, box.x, box.y);
}

bool Near(double a, double b) { return std::abs(a - b) <= kTolerance; }
bool Same(const gang::Box& a, const gang::Box& b) {
  return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.width, b.width) && Near(a.height, b.height);
}
bool Inside(const gang::Box& inner, const gang::Box& outer) {
  return inner.x >= outer.x - kTolerance && inner.y >= outer.y - kTolerance &&
         inner.Right() <= outer.Right() + kTolerance && inner.Top() <= outer.Top() + kTolerance;
}
// Strict, with the tolerance taken inward: boxes that only touch, or that share less than
// kTolerance, do not overlap.
bool Overlap(const gang::Box& a, const gang::Box& b) {
  return a.x < b.Right() - kTolerance && b.x < a.Right() - kTolerance &&
         a.y < b.Top() - kTolerance && b.y < a.Top() - kTolerance;
}

// A box with x and y swapped, so that one splitter serves both directions.
gang::Box Swapped(const gang::Box& box) { return {box.y, box.x, box.height, box.width}; }

// A line x = at through `piece` that separates `trims` (all inside it), found
// by sweeping them left to right; none when every such line crosses a trim.
std::optional<double> VerticalSplit(const std::vector<gang::Box>& trims) {
  std::vector<gang::Box> sorted = trims;
  std::ranges::sort(sorted, {}, &gang::Box::x);
  // reach is the right-most edge seen so far, and the first trim starting at or past it gives the
  // line. E.g. trims spanning x 0-10, 5-8 and 12-20 split at 10. trims must not be empty.
  double reach = sorted.front().Right();
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    if (reach <= sorted[i].x + kTolerance) return reach;
    reach = std::max(reach, sorted[i].Right());
  }
  return std::nullopt;
}

void Split(std::vector<gang::Box> trims, std::vector<std::string>& problems) {
  if (trims.size() < 2) return;
  // Tries a vertical line first, then a horizontal one on the swapped boxes, and recurses into
  // both sides of the first that works. Reaching single trims in every branch means straight cuts
  // alone can separate the trims.
  for (const bool vertical : {true, false}) {
    std::vector<gang::Box> turned = trims;
    if (!vertical) std::ranges::transform(trims, turned.begin(), Swapped);
    const std::optional<double> at = VerticalSplit(turned);
    if (!at) continue;
    std::vector<gang::Box> before, after;
    // No trim straddles the line, so its centre is enough to tell which side it is on.
    for (const gang::Box& trim : trims)
      ((vertical ? trim.x + trim.width / 2 : trim.y + trim.height / 2) < *at ? before : after)
          .push_back(trim);
    Split(std::move(before), problems);
    Split(std::move(after), problems);
    return;
  }
  std::string text = "no straight cut separates the trims";
  for (const gang::Box& trim : trims) text += " " + Text(trim);
  problems.push_back(std::move(text));
}

std::int64_t Allowed(const gang::Item& item) {
  // Without max_overs there is no upper bound. Otherwise the limit is floor(quantity * (1 + overs
  // / 100)), and the epsilon makes 250 at 10% give 275 even if the product comes out just below
  // it.
  if (!item.max_overs) return INT64_MAX;
  return static_cast<std::int64_t>(
      std::floor(static_cast<long double>(item.quantity) * (1 + *item.max_overs / 100.0L) + 1e-9L));
}

}  // namespace

std::vector<std::string> PlacementProblems(const gang::Layout& layout,
                                           std::span<const gang::Item> items,
                                           const gang::Space& space) {
  std::vector<std::string> problems;
  const auto& placements = layout.placements;
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const gang::Placement& placement = placements[i];
    const gang::Box& trim = placement.trim;
    if (placement.item >= items.size()) {
      problems.push_back(
          fmt::format("trim {} names item {} of {}", Text(trim), placement.item, items.size()));
      continue;
    }
    const api::Size want =
        placement.rotated ? items[placement.item].trim.Transpose() : items[placement.item].trim;
    if (!Near(trim.width, want.width) || !Near(trim.height, want.height))
      problems.push_back(fmt::format("trim {} of item {} is not {:.3f}x{:.3f}mm", Text(trim),
                                     placement.item, want.width, want.height));
    if (!Inside(trim, space.trims))
      problems.push_back(
          fmt::format("trim {} lies outside the trims' space {}", Text(trim), Text(space.trims)));
    for (std::size_t j = i + 1; j < placements.size(); ++j) {
      const gang::Box& other = placements[j].trim;
      // The largest of the four edge distances: positive when the trims are apart along some axis,
      // negative when they overlap. E.g. trims at x 0-10 and 13-20 on the same row are 3 apart.
      const double gap = std::max({other.x - trim.Right(), trim.x - other.Right(),
                                   other.y - trim.Top(), trim.y - other.Top()});
      if (gap < space.spacing - kTolerance)
        problems.push_back(fmt::format("trims {} and {} are {:.3f}mm apart, less than {:.3f}mm",
                                       Text(trim), Text(other), gap, space.spacing));
    }
  }
  return problems;
}

std::vector<std::string> GuillotineProblems(std::span<const gang::Box> trims,
                                            const gang::Box& piece) {
  std::vector<std::string> problems;
  for (const gang::Box& trim : trims)
    if (!Inside(trim, piece))
      problems.push_back(fmt::format("trim {} lies outside {}", Text(trim), Text(piece)));
  // Splitting only runs once every trim lies within the piece.
  if (problems.empty()) Split({trims.begin(), trims.end()}, problems);
  return problems;
}

std::vector<std::string> CutProblems(const gang::Layout& layout, const gang::Box& sheet) {
  // Replays the cuts in order from the whole sheet, and each cut must name one current piece
  // exactly and split it in two. E.g. a vertical cut at 40 through a 100x50 sheet leaves the
  // pieces 0-40 and 40-100; the first bad cut ends the check.
  std::vector<gang::Box> pieces{sheet};
  for (std::size_t n = 0; n < layout.cuts.size(); ++n) {
    const gang::Cut& cut = layout.cuts[n];
    const auto found = std::ranges::find_if(
        pieces, [&](const gang::Box& piece) { return Same(piece, cut.piece); });
    if (found == pieces.end())
      return {fmt::format("cut {} is of {}, which is no piece", n + 1, Text(cut.piece))};
    // The piece is copied because *found is overwritten below, while the upper part still needs
    // the piece's original extents.
    const gang::Box piece = *found;
    const double low = cut.vertical ? piece.x : piece.y;
    const double high = cut.vertical ? piece.Right() : piece.Top();
    if (cut.at <= low + kTolerance || cut.at >= high - kTolerance)
      return {fmt::format("cut {} at {:.3f} does not cross {}", n + 1, cut.at, Text(piece))};
    // The cut's line, as a box of no width: a trim it runs through overlaps it
    // once widened a little.
    const gang::Box line =
        cut.vertical ? gang::Box{cut.at - kTolerance, piece.y, 2 * kTolerance, piece.height}
                     : gang::Box{piece.x, cut.at - kTolerance, piece.width, 2 * kTolerance};
    for (const gang::Placement& placement : layout.placements) {
      const gang::Box& trim = placement.trim;
      // Shrinking the trim lets a cut run along its edge without counting as a cut through it.
      const gang::Box inner{trim.x + kTolerance, trim.y + kTolerance, trim.width - 2 * kTolerance,
                            trim.height - 2 * kTolerance};
      if (Overlap(line, inner))
        return {fmt::format("cut {} at {:.3f} runs through trim {}", n + 1, cut.at, Text(trim))};
    }
    *found = cut.vertical ? gang::Box{piece.x, piece.y, cut.at - piece.x, piece.height}
                          : gang::Box{piece.x, piece.y, piece.width, cut.at - piece.y};
    pieces.push_back(cut.vertical ? gang::Box{cut.at, piece.y, piece.Right() - cut.at, piece.height}
                                  : gang::Box{piece.x, cut.at, piece.width, piece.Top() - cut.at});
  }
  std::vector<std::string> problems;
  for (const gang::Placement& placement : layout.placements)
    if (std::ranges::none_of(pieces,
                             [&](const gang::Box& piece) { return Same(piece, placement.trim); }))
      problems.push_back(
          fmt::format("the cuts leave trim {} in no piece of its own", Text(placement.trim)));
  // After the cuts, every piece that is not exactly a trim is waste and must not overlap any trim.
  for (const gang::Box& piece : pieces) {
    const bool is_trim = std::ranges::any_of(
        layout.placements, [&](const gang::Placement& p) { return Same(piece, p.trim); });
    if (is_trim) continue;
    for (const gang::Placement& placement : layout.placements)
      if (Overlap(piece, placement.trim))
        problems.push_back(
            fmt::format("waste piece {} holds part of trim {}", Text(piece), Text(placement.trim)));
  }
  return problems;
}

std::vector<std::string> PlanProblems(const gang::Plan& plan, std::span<const gang::Item> items,
                                      const gang::Settings& settings) {
  std::vector<std::string> problems;
  const gang::Box sheet{0, 0, settings.sheet.width, settings.sheet.height};
  if (!Inside(plan.space.trims, sheet))
    problems.push_back(fmt::format("the trims' space {} is not on the sheet {}",
                                   Text(plan.space.trims), Text(sheet)));
  // cmp_greater compares the size with the setting by value, whatever their signedness.
  if (settings.max_layouts && std::cmp_greater(plan.layouts.size(), *settings.max_layouts))
    problems.push_back(
        fmt::format("{} layouts, more than {}", plan.layouts.size(), *settings.max_layouts));
  std::vector<std::int64_t> produced(items.size());
  std::int64_t sheets = 0;
  for (std::size_t n = 0; n < plan.layouts.size(); ++n) {
    const gang::Layout& layout = plan.layouts[n];
    const auto prefix = [&](std::vector<std::string> found) {
      for (std::string& text : found)
        problems.push_back(fmt::format("layout {}: {}", n + 1, std::move(text)));
    };
    // A layout must run at least one sheet and place at least one trim; if it fails this, the
    // remaining checks still run.
    if (layout.run_length < 1 || layout.placements.empty())
      prefix(
          {fmt::format("runs {} sheets of {} trims", layout.run_length, layout.placements.size())});
    prefix(PlacementProblems(layout, items, plan.space));
    std::vector<gang::Box> trims;
    for (const gang::Placement& placement : layout.placements) trims.push_back(placement.trim);
    prefix(GuillotineProblems(trims, sheet));
    prefix(CutProblems(layout, sheet));
    sheets += layout.run_length;
    // Each placement adds its layout's run length, so three placements of item 0 on a layout run
    // 100 times make 300. Placements naming no item have already been reported and are skipped.
    for (const gang::Placement& placement : layout.placements)
      if (placement.item < items.size()) produced[placement.item] += layout.run_length;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const gang::Item& item = items[i];
    if (produced[i] < item.quantity || produced[i] > Allowed(item))
      problems.push_back(fmt::format("item \"{}\": {} made of {} (at most {})", item.id,
                                     produced[i], item.quantity, Allowed(item)));
  }
  // The plan's own tallies must match what its layouts make, element by element.
  if (plan.produced != produced)
    problems.push_back(fmt::format("produced {} but the layouts make {}",
                                   fmt::join(plan.produced, ","), fmt::join(produced, ",")));
  if (plan.total_sheets != sheets)
    problems.push_back(
        fmt::format("total sheets {}, the layouts run {}", plan.total_sheets, sheets));
  // Cost is one unit per sheet plus layout_cost per layout: 150 sheets on 2 layouts at a
  // layout_cost of 20 cost 190.
  const double cost =
      static_cast<double>(sheets) + settings.layout_cost * static_cast<double>(plan.layouts.size());
  if (!Near(plan.cost, cost)) problems.push_back(fmt::format("cost {}, not {}", plan.cost, cost));
  return problems;
}

}  // namespace imposer::testing

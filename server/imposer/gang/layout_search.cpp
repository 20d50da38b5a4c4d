#include "server/imposer/gang/layout_search.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

#include <fmt/format.h>

#include "server/imposer/gang/block_packing.hpp"
#include "server/imposer/gang/run_lengths.hpp"

namespace imposer::gang {

namespace {

// The shares of an item's remaining quantity tried as run lengths.
constexpr std::int64_t kShares[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 25, 32, 40, 50};
// How a search gives items copies on a layout: only as many as its run makes
// without overs (what is left waits for shorter runs), or as many as make
// all an item still needs, those whose overs stay within `overs_ratio` of
// it taking the room first and the others filling what is left.
struct Way {
  bool without_overs = false;
  double overs_ratio = 0;
};
// The searches made, one each way: the cheapest plan of them wins. Tighter
// bounds leave room to items that need it; looser ones finish small items
// sooner.
constexpr Way kWays[] = {{true, 0},     {false, 0}, {false, 0.1},
                         {false, 0.25}, {false, 1}, {false, 1e9}};
// The most run lengths tried for one layout, spread over those found.
constexpr std::size_t kMostCandidates = 48;
// The most times a plan is searched again with one layout fewer.
constexpr int kFewerLayoutTries = 3;
// Completing a plan by groups packs each item several times at every step:
// with more items than this, only a most-layouts limit asks for it.
constexpr std::size_t kMostItemsToTryFewer = 100;
// With many items, completing by groups is tried only for the last layouts
// of a limit.
constexpr std::size_t kGroupedLastSteps = 8;
// The most packings tried for one group of items.
constexpr int kMostGroupPacks = 6;

double CellArea(const PatternTable& table) {
  return (table.trim().width + table.spacing()) * (table.trim().height + table.spacing());
}

double Cost(std::span<const Draft> drafts, double layout_cost) {
  double cost = 0;
  for (const Draft& draft : drafts) cost += static_cast<double>(draft.run) + layout_cost;
  return cost;
}

class Search {
 public:
  Search(const SearchInput& input, const Way& way)
      : in_(input), n_(input.demands.size()), way_(way) {
    order_.resize(n_);
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    // The largest pieces first: the small ones fill the gaps they leave.
    std::ranges::stable_sort(order_, std::greater{},
                             [&](std::size_t i) { return CellArea(*in_.tables[i]); });
  }

  // The plan of this search; with a most-layouts limit, the cheapest of the
  // plans that complete the layouts built so far with layouts of grouped
  // items, tried before each step.
  std::optional<std::vector<Draft>> Run(bool limited) {
    std::vector<Draft> drafts;
    std::vector<std::int64_t> produced(n_);
    std::optional<std::vector<Draft>> best;
    const auto consider = [&](std::vector<Draft> plan) {
      Improve(plan);
      if (limited && std::cmp_greater(plan.size(), *in_.max_layouts)) return;
      if (!best || Cost(plan, in_.layout_cost) < Cost(*best, in_.layout_cost))
        best = std::move(plan);
    };
    // A bound on the steps; whatever is left after them goes alone.
    const std::size_t most_steps =
        limited ? static_cast<std::size_t>(*in_.max_layouts) : 2 * n_ + 8;
    while (AnyRemaining(produced) && drafts.size() < most_steps) {
      const std::size_t budget = most_steps - drafts.size();
      if (limited && (n_ <= kMostItemsToTryFewer || budget <= kGroupedLastSteps)) {
        for (auto rest :
             {Grouped(produced, budget), budget >= 2 ? FinishInTwo(produced) : std::nullopt}) {
          if (!rest) continue;
          std::vector<Draft> plan = drafts;
          std::ranges::move(*rest, std::back_inserter(plan));
          consider(std::move(plan));
        }
      }
      std::optional<Draft> draft = BestLayout(produced);
      if (!draft) break;
      for (std::size_t i = 0; i < n_; ++i) produced[i] += draft->run * draft->copies[i];
      drafts.push_back(std::move(*draft));
    }
    // What is left, each item alone.
    for (std::size_t i = 0; i < n_; ++i) {
      const std::int64_t needed = Remaining(produced, i);
      if (needed <= 0) continue;
      drafts.push_back(Alone(i, needed, in_.demands[i].allowed - produced[i]));
      produced[i] += drafts.back().run * drafts.back().copies[i];
    }
    consider(std::move(drafts));
    return best;
  }

 private:
  bool AnyRemaining(std::span<const std::int64_t> produced) const {
    for (std::size_t i = 0; i < n_; ++i)
      if (Remaining(produced, i) > 0) return true;
    return false;
  }
  std::int64_t Remaining(std::span<const std::int64_t> produced, std::size_t i) const {
    return in_.demands[i].quantity - produced[i];
  }
  // The items that want copies, largest first.
  std::vector<std::size_t> OrderOf(std::span<const std::int64_t> want) const {
    std::vector<std::size_t> order;
    for (const std::size_t i : order_)
      if (want[i] > 0) order.push_back(i);
    return order;
  }

  // Item `i` alone, its best pattern cut to the copies its run needs.
  Draft Alone(std::size_t i, std::int64_t needed, std::int64_t allowed) const {
    const PatternTable& table = *in_.tables[i];
    const AloneRun run = ShortestAloneRun(needed, allowed, table.Count());
    Draft draft{.copies = std::vector<std::int64_t>(n_), .run = run.sheets};
    draft.copies[i] = run.copies;
    draft.tree =
        *FirstLeaves(*table.Pattern(i, in_.room.width, in_.room.height, in_.room.x, in_.room.y),
                     static_cast<std::size_t>(run.copies));
    return draft;
  }

  // The run lengths worth trying: shares of what each item still needs.
  std::vector<std::int64_t> Candidates(std::span<const std::int64_t> produced) const {
    std::vector<std::int64_t> runs;
    for (std::size_t i = 0; i < n_; ++i) {
      const std::int64_t needed = Remaining(produced, i);
      if (needed <= 0) continue;
      for (const std::int64_t share : kShares)
        if (share <= needed) runs.push_back(CeilDiv(needed, share));
      // The run of the item alone on its best pattern.
      runs.push_back(CeilDiv(needed, in_.tables[i]->Count()));
    }
    std::ranges::sort(runs);
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    if (runs.size() <= kMostCandidates) return runs;
    std::vector<std::int64_t> spread;
    for (std::size_t k = 0; k < kMostCandidates; ++k)
      spread.push_back(runs[k * (runs.size() - 1) / (kMostCandidates - 1)]);
    return spread;
  }

  // The copies each item wants on a layout of `run` sheets: as many as the
  // way gives, fewer where the cap forbids the overs.
  std::vector<std::int64_t> Wanted(std::span<const std::int64_t> produced, std::int64_t run) const {
    std::vector<std::int64_t> want(n_);
    for (std::size_t i = 0; i < n_; ++i) {
      const std::int64_t needed = Remaining(produced, i);
      if (needed <= 0) continue;
      want[i] = way_.without_overs ? needed / run : CeilDiv(needed, run);
      const std::int64_t room = in_.demands[i].allowed - produced[i];
      if (want[i] * run > room) want[i] = room / run;
    }
    return want;
  }

  std::optional<Draft> Pack(std::span<const std::int64_t> produced, std::int64_t run) const {
    const std::vector<std::int64_t> want = Wanted(produced, run);
    // Items whose copies the run makes with few overs take the room first;
    // the others fill what is left.
    std::vector<std::size_t> order = OrderOf(want);
    const auto lax = [&](std::size_t i) {
      const double made = static_cast<double>(want[i] * run);
      return made > static_cast<double>(Remaining(produced, i)) * (1 + way_.overs_ratio);
    };
    std::ranges::stable_partition(order, [&](std::size_t i) { return !lax(i); });
    Packed packed = PackBlocks(in_.tables, want, order, in_.room);
    if (!packed.tree) return std::nullopt;
    return Draft{std::move(*packed.tree), std::move(packed.copies), run};
  }

  // The layout that makes the most useful area per sheet and layout cost.
  std::optional<Draft> BestLayout(std::span<const std::int64_t> produced) const {
    std::optional<Draft> best;
    double best_score = 0;
    for (const std::int64_t run : Candidates(produced)) {
      std::optional<Draft> draft = Pack(produced, run);
      if (!draft) continue;
      double useful = 0;
      for (std::size_t i = 0; i < n_; ++i)
        useful += static_cast<double>(
                      std::clamp(Remaining(produced, i), std::int64_t{0}, draft->copies[i] * run)) *
                  CellArea(*in_.tables[i]);
      const double score = useful / (static_cast<double>(run) + in_.layout_cost);
      if (!best || score > best_score) best = std::move(draft), best_score = score;
    }
    return best;
  }

  // A layout of `members` and nothing else at the shortest run that holds
  // all they still need within their caps; none when no run tried does.
  std::optional<Draft> GroupLayout(std::span<const std::size_t> members,
                                   std::span<const std::int64_t> produced) const {
    // Shares of what the first (who needs most) and the last need.
    std::vector<std::int64_t> runs;
    for (const std::size_t i : {members.front(), members.back()}) {
      const std::int64_t needed = Remaining(produced, i);
      for (const std::int64_t share : kShares)
        if (share <= needed) runs.push_back(CeilDiv(needed, share));
    }
    std::ranges::sort(runs);
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    const double room_area = in_.room.width * in_.room.height;
    int packs = 0;
    for (const std::int64_t run : runs) {
      std::vector<std::int64_t> want(n_);
      double area = 0;
      bool capped = false;
      for (const std::size_t i : members) {
        want[i] = CeilDiv(Remaining(produced, i), run);
        capped |= produced[i] + want[i] * run > in_.demands[i].allowed;
        area += static_cast<double>(want[i]) * CellArea(*in_.tables[i]);
      }
      if (capped || area > room_area) continue;
      if (++packs > kMostGroupPacks) break;
      Packed packed = PackBlocks(in_.tables, want, OrderOf(want), in_.room);
      if (packed.tree && packed.copies == want)
        return Draft{std::move(*packed.tree), std::move(packed.copies), run};
    }
    return std::nullopt;
  }

  // Two layouts that make all that is left, the cheapest found: one for a
  // run length worth trying as a step would, then one for the items it
  // leaves short, all at one run length. None when no run tried leaves a
  // rest that packs.
  std::optional<std::vector<Draft>> FinishInTwo(std::span<const std::int64_t> produced) const {
    std::optional<std::vector<Draft>> best;
    std::int64_t best_sheets = 0;
    for (const std::int64_t run : Candidates(produced)) {
      std::optional<Draft> first = Pack(produced, run);
      if (!first) continue;
      std::vector<std::int64_t> after(produced.begin(), produced.end());
      for (std::size_t i = 0; i < n_; ++i) after[i] += run * first->copies[i];
      std::vector<std::size_t> members;
      for (std::size_t i = 0; i < n_; ++i)
        if (Remaining(after, i) > 0) members.push_back(i);
      std::vector<Draft> finish{std::move(*first)};
      if (!members.empty()) {
        std::ranges::stable_sort(members, std::greater{},
                                 [&](std::size_t i) { return Remaining(after, i); });
        std::optional<Draft> second = GroupLayout(members, after);
        if (!second) continue;
        finish.push_back(std::move(*second));
      }
      std::int64_t sheets = 0;
      for (const Draft& draft : finish) sheets += draft.run;
      if (!best || sheets < best_sheets) best = std::move(finish), best_sheets = sheets;
    }
    return best;
  }

  // At most `most` layouts that make all that is left: the items by what
  // they still need, most first, each layout taking the next while they
  // still pack together at one run length. None when more are needed.
  std::optional<std::vector<Draft>> Grouped(std::span<const std::int64_t> produced,
                                            std::size_t most) const {
    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < n_; ++i)
      if (Remaining(produced, i) > 0) left.push_back(i);
    std::ranges::stable_sort(left, std::greater{},
                             [&](std::size_t i) { return Remaining(produced, i); });
    std::vector<Draft> layouts;
    std::vector<std::size_t> members;
    std::optional<Draft> layout;
    for (const std::size_t i : left) {
      members.push_back(i);
      if (std::optional<Draft> grown = GroupLayout(members, produced)) {
        layout = std::move(grown);
        continue;
      }
      members.pop_back();
      if (!layout || layouts.size() + 1 >= most) return std::nullopt;
      layouts.push_back(std::move(*layout));
      members = {i};
      layout = GroupLayout(members, produced);
      if (!layout) return std::nullopt;
    }
    if (layout) layouts.push_back(std::move(*layout));
    return layouts;
  }

  // The runs shortened and the layouts the others can stand in for dropped.
  void Improve(std::vector<Draft>& drafts) const {
    std::vector<std::vector<std::int64_t>> copies;
    std::vector<std::int64_t> quantity, allowed, runs;
    for (const Demand& demand : in_.demands)
      quantity.push_back(demand.quantity), allowed.push_back(demand.allowed);
    for (const Draft& draft : drafts) copies.push_back(draft.copies), runs.push_back(draft.run);
    runs = CheapestRuns({copies, quantity, allowed}, std::move(runs), in_.layout_cost);
    for (std::size_t l = 0; l < drafts.size(); ++l) drafts[l].run = runs[l];
    std::erase_if(drafts, [](const Draft& draft) { return draft.run == 0; });
  }

  const SearchInput& in_;
  std::size_t n_;
  std::vector<std::size_t> order_;
  Way way_;
};

// The cheapest plan of the searches made every way, within the
// most layouts when `limited`; none when none keeps to it.
std::optional<std::vector<Draft>> Cheapest(const SearchInput& input, bool limited) {
  std::optional<std::vector<Draft>> best;
  for (const Way& way : kWays) {
    std::optional<std::vector<Draft>> drafts = Search(input, way).Run(limited);
    if (!drafts) continue;
    if (input.max_layouts && std::cmp_greater(drafts->size(), *input.max_layouts)) continue;
    if (!best || Cost(*drafts, input.layout_cost) < Cost(*best, input.layout_cost))
      best = std::move(drafts);
  }
  return best;
}

}  // namespace

base::Result<std::vector<Draft>> SearchLayouts(const SearchInput& input) {
  // The plan searched without a limit still wins when it keeps to it.
  std::optional<std::vector<Draft>> best = Cheapest(input, false);
  if (input.max_layouts) {
    std::optional<std::vector<Draft>> limited = Cheapest(input, true);
    if (limited && (!best || Cost(*limited, input.layout_cost) < Cost(*best, input.layout_cost)))
      best = std::move(limited);
  }
  if (!best)
    return base::Fail(
        fmt::format("no plan of at most {} layouts makes every item's quantity within its overs",
                    *input.max_layouts));
  // One layout fewer, while that costs less.
  const int tries = input.demands.size() <= kMostItemsToTryFewer ? kFewerLayoutTries : 0;
  for (int fewer = 0; fewer < tries && best->size() > 1; ++fewer) {
    SearchInput tighter = input;
    tighter.max_layouts = static_cast<std::int64_t>(best->size()) - 1;
    std::optional<std::vector<Draft>> plan = Cheapest(tighter, true);
    if (!plan || Cost(*plan, input.layout_cost) >= Cost(*best, input.layout_cost)) break;
    best = std::move(plan);
  }
  return std::move(*best);
}

}  // namespace imposer::gang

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
// The most run lengths tried for one layout, spread over those found.
constexpr std::size_t kMostCandidates = 48;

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
  explicit Search(const SearchInput& input) : in_(input), n_(input.demands.size()) {
    order_.resize(n_);
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    // The largest pieces first: the small ones fill the gaps they leave.
    std::ranges::stable_sort(order_, std::greater{},
                             [&](std::size_t i) { return CellArea(*in_.tables[i]); });
  }

  base::Result<std::vector<Draft>> Run() {
    std::vector<Draft> drafts;
    std::vector<std::int64_t> produced(n_);
    // A bound on the steps; whatever is left after them goes alone.
    const std::size_t most_steps = 2 * n_ + 8;
    while (
        std::ranges::any_of(Indices(), [&](std::size_t i) { return Remaining(produced, i) > 0; })) {
      const bool last =
          in_.max_layouts && std::cmp_greater_equal(drafts.size() + 1, *in_.max_layouts);
      std::optional<Draft> draft = last ? LastLayout(produced) : BestLayout(produced);
      if (!draft && last) return NoPlan();
      if (!draft || drafts.size() >= most_steps) break;
      for (std::size_t i = 0; i < n_; ++i) produced[i] += draft->run * draft->copies[i];
      drafts.push_back(std::move(*draft));
    }
    // What is left, each item alone.
    for (std::size_t i = 0; i < n_; ++i) {
      const std::int64_t needed = Remaining(produced, i);
      if (needed <= 0) continue;
      if (in_.max_layouts && std::cmp_greater_equal(drafts.size(), *in_.max_layouts))
        return NoPlan();
      drafts.push_back(Alone(i, needed, in_.demands[i].allowed - produced[i]));
      produced[i] += drafts.back().run * drafts.back().copies[i];
    }
    Improve(drafts);
    return drafts;
  }

 private:
  std::vector<std::size_t> Indices() const {
    std::vector<std::size_t> all(n_);
    std::iota(all.begin(), all.end(), std::size_t{0});
    return all;
  }
  std::int64_t Remaining(std::span<const std::int64_t> produced, std::size_t i) const {
    return in_.demands[i].quantity - produced[i];
  }
  std::unexpected<base::Error> NoPlan() const {
    return base::Fail(
        fmt::format("no plan of at most {} layouts makes every item's quantity within its overs",
                    *in_.max_layouts));
  }

  // Item `i` alone, its best pattern cut to the copies its run needs.
  Draft Alone(std::size_t i, std::int64_t needed, std::int64_t allowed) const {
    const PatternTable& table = *in_.tables[i];
    const gang::Run run = ShortestAloneRun(needed, allowed, table.Count());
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
    }
    std::ranges::sort(runs);
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    if (runs.size() <= kMostCandidates) return runs;
    std::vector<std::int64_t> spread;
    for (std::size_t k = 0; k < kMostCandidates; ++k)
      spread.push_back(runs[k * (runs.size() - 1) / (kMostCandidates - 1)]);
    return spread;
  }

  // The copies each item wants on a layout of `run` sheets: enough for what
  // it still needs, fewer where the cap forbids the overs.
  std::vector<std::int64_t> Wanted(std::span<const std::int64_t> produced, std::int64_t run) const {
    std::vector<std::int64_t> want(n_);
    for (std::size_t i = 0; i < n_; ++i) {
      const std::int64_t needed = Remaining(produced, i);
      if (needed <= 0) continue;
      want[i] = CeilDiv(needed, run);
      const std::int64_t room = in_.demands[i].allowed - produced[i];
      if (want[i] * run > room) want[i] = room / run;
    }
    return want;
  }

  std::optional<Draft> Pack(std::span<const std::int64_t> produced, std::int64_t run) const {
    const std::vector<std::int64_t> want = Wanted(produced, run);
    Packed packed = PackBlocks(in_.tables, want, order_, in_.room);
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
        useful += static_cast<double>(std::min(draft->copies[i] * run, Remaining(produced, i))) *
                  CellArea(*in_.tables[i]);
      const double score = useful / (static_cast<double>(run) + in_.layout_cost);
      if (!best || score > best_score) best = std::move(draft), best_score = score;
    }
    return best;
  }

  // The shortest run whose layout holds all that every item still needs.
  std::optional<Draft> LastLayout(std::span<const std::int64_t> produced) const {
    std::vector<std::int64_t> runs = Candidates(produced);
    for (std::size_t i = 0; i < n_; ++i)
      if (Remaining(produced, i) > 0) runs.push_back(Remaining(produced, i));
    std::ranges::sort(runs);
    for (const std::int64_t run : runs) {
      std::optional<Draft> draft = Pack(produced, run);
      if (!draft) continue;
      const bool all = std::ranges::all_of(Indices(), [&](std::size_t i) {
        return produced[i] + draft->copies[i] * run >= in_.demands[i].quantity;
      });
      if (all) return draft;
    }
    return std::nullopt;
  }

  RunProblem ProblemOf(const std::vector<std::vector<std::int64_t>>& copies) {
    quantity_.clear(), allowed_.clear();
    for (const Demand& demand : in_.demands)
      quantity_.push_back(demand.quantity), allowed_.push_back(demand.allowed);
    return {copies, quantity_, allowed_};
  }

  // Shortens the runs, then drops each layout whose items the others can
  // take on within their caps for less.
  void Improve(std::vector<Draft>& drafts) {
    std::vector<std::vector<std::int64_t>> copies;
    std::vector<std::int64_t> runs;
    for (const Draft& draft : drafts) copies.push_back(draft.copies), runs.push_back(draft.run);
    ShortenRuns(ProblemOf(copies), runs);
    for (std::size_t l = 0; l < drafts.size(); ++l) drafts[l].run = runs[l];
    std::erase_if(drafts, [](const Draft& draft) { return draft.run == 0; });

    // The shortest runs first: theirs are the copies the others take on most easily.
    std::vector<std::size_t> tries(drafts.size());
    std::iota(tries.begin(), tries.end(), std::size_t{0});
    std::ranges::stable_sort(tries, {}, [&](std::size_t l) { return drafts[l].run; });
    std::vector<bool> dropped(drafts.size());
    double cost = Cost(drafts, in_.layout_cost);
    for (const std::size_t drop : tries) {
      std::vector<std::size_t> kept;
      copies.clear(), runs.clear();
      for (std::size_t l = 0; l < drafts.size(); ++l) {
        if (l == drop || dropped[l]) continue;
        kept.push_back(l), copies.push_back(drafts[l].copies), runs.push_back(drafts[l].run);
      }
      if (kept.empty()) continue;
      const RunProblem problem = ProblemOf(copies);
      if (!LengthenRuns(problem, runs)) continue;
      ShortenRuns(problem, runs);
      double new_cost = 0;
      for (const std::int64_t run : runs)
        new_cost += static_cast<double>(run) + (run > 0 ? in_.layout_cost : 0);
      if (new_cost >= cost) continue;
      cost = new_cost;
      dropped[drop] = true;
      for (std::size_t k = 0; k < kept.size(); ++k) {
        drafts[kept[k]].run = runs[k];
        if (runs[k] == 0) dropped[kept[k]] = true;
      }
    }
    std::vector<Draft> left;
    for (std::size_t l = 0; l < drafts.size(); ++l)
      if (!dropped[l]) left.push_back(std::move(drafts[l]));
    drafts = std::move(left);
  }

  const SearchInput& in_;
  std::size_t n_;
  std::vector<std::size_t> order_;
  std::vector<std::int64_t> quantity_, allowed_;
};

}  // namespace

base::Result<std::vector<Draft>> SearchLayouts(const SearchInput& input) {
  return Search(input).Run();
}

}  // namespace imposer::gang

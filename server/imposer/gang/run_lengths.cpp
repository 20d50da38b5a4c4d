/*
 * Works out run lengths on the counts alone. ShortestAloneRun picks the copies per sheet for one
 * item on its own. Produced multiplies each run by its layout's copies. ShortenRuns cuts each run
 * to the least its items still need from it, and LengthenRuns tops up short items on printed
 * layouts. CheapestRuns shortens first, then tries dropping layouts, shortest run first, and
 * covers their items by lengthening the others. A drop is kept only when sheets plus layout cost
 * fall.
 */
#include "server/imposer/gang/run_lengths.hpp"

#include <algorithm>

namespace imposer::gang {

namespace {

// Rounds of shortening: each takes what the last freed; a few settle it.
constexpr int kShortenRounds = 8;

// A run of 0 adds nothing, not even its layout cost.
double CostOf(std::span<const std::int64_t> runs, double layout_cost) {
  double cost = 0;
  for (const std::int64_t run : runs)
    if (run > 0) cost += static_cast<double>(run) + layout_cost;
  return cost;
}

}  // namespace

AloneRun ShortestAloneRun(std::int64_t needed, std::int64_t allowed, std::int64_t most) {
  // More copies never lengthen the run, so the first that keeps the cap wins;
  // one copy always does, as allowed >= needed.
  for (std::int64_t copies = most; copies > 1; --copies) {
    // Fewest is the least number of copies that still meets the need in that many sheets, which
    // trims the overs: 100 needed with 23 copies takes 5 sheets, and then 20 copies make exactly
    // 100.
    const std::int64_t sheets = CeilDiv(needed, copies);
    const std::int64_t fewest = CeilDiv(needed, sheets);
    if (sheets * fewest <= allowed) return {fewest, sheets};
  }
  // Reached when most is at most 1 or no count above 1 keeps the cap; one copy a sheet makes
  // exactly what is needed.
  return {1, needed};
}

// Expects every copies row to have one entry per quantity; a layout with a run of 0 adds nothing.
std::vector<std::int64_t> Produced(const RunProblem& problem, std::span<const std::int64_t> runs) {
  std::vector<std::int64_t> produced(problem.quantity.size());
  for (std::size_t l = 0; l < runs.size(); ++l)
    for (std::size_t i = 0; i < produced.size(); ++i) produced[i] += runs[l] * problem.copies[l][i];
  return produced;
}

void ShortenRuns(const RunProblem& problem, std::vector<std::int64_t>& runs) {
  std::vector<std::int64_t> produced = Produced(problem, runs);
  for (int round = 0; round < kShortenRounds; ++round) {
    bool shortened = false;
    for (std::size_t l = 0; l < runs.size(); ++l) {
      const std::vector<std::int64_t>& copies = problem.copies[l];
      std::int64_t least = 0;
      for (std::size_t i = 0; i < copies.size(); ++i) {
        if (copies[i] == 0) continue;
        const std::int64_t others = produced[i] - runs[l] * copies[i];
        // Others is what every other layout makes of item i; only items they leave short set a
        // least run, so a layout whose items are all covered drops to 0.
        if (others < problem.quantity[i])
          least = std::max(least, CeilDiv(problem.quantity[i] - others, copies[i]));
      }
      // Never lengthens; produced is updated at once, so later layouts in the same round see the
      // cut, which is why further rounds can free more.
      if (least >= runs[l]) continue;
      // With copies {2,1} and {0,3}, quantities {100,400} and runs {80,200}, the first run falls
      // to 50 and then the second to ceil(350/3) = 117.
      for (std::size_t i = 0; i < copies.size(); ++i) produced[i] -= (runs[l] - least) * copies[i];
      runs[l] = least;
      shortened = true;
    }
    // Stops after kShortenRounds rounds even if a run could still shorten.
    if (!shortened) return;
  }
}

// Runs may be left lengthened when this returns false, so callers pass a copy.
bool LengthenRuns(const RunProblem& problem, std::vector<std::int64_t>& runs) {
  std::vector<std::int64_t> produced = Produced(problem, runs);
  for (std::size_t i = 0; i < produced.size(); ++i) {
    if (produced[i] >= problem.quantity[i]) continue;
    // Only printed layouts are candidates, so a dropped layout stays at 0; on a tie the lowest
    // index wins.
    std::size_t best = runs.size();
    for (std::size_t l = 0; l < runs.size(); ++l)
      if (runs[l] > 0 && problem.copies[l][i] > 0 &&
          (best == runs.size() || problem.copies[l][i] > problem.copies[best][i]))
        best = l;
    if (best == runs.size()) return false;
    const std::vector<std::int64_t>& copies = problem.copies[best];
    const std::int64_t more = CeilDiv(problem.quantity[i] - produced[i], copies[i]);
    // Items are topped up in index order and produced is updated at once, so lengthening for one
    // item may already cover later ones.
    runs[best] += more;
    for (std::size_t j = 0; j < produced.size(); ++j) produced[j] += more * copies[j];
  }
  // Caps are checked only after every item is met, against the final totals.
  for (std::size_t i = 0; i < produced.size(); ++i)
    if (produced[i] > problem.allowed[i]) return false;
  return true;
}

std::vector<std::int64_t> CheapestRuns(const RunProblem& problem, std::vector<std::int64_t> runs,
                                       double layout_cost) {
  ShortenRuns(problem, runs);
  // The shortest runs first: theirs are the copies the others take on most easily.
  std::vector<std::size_t> order(runs.size());
  for (std::size_t l = 0; l < order.size(); ++l) order[l] = l;
  // Stable, so runs of equal length are tried in layout order.
  std::ranges::stable_sort(order, {}, [&](std::size_t l) { return runs[l]; });
  double cost = CostOf(runs, layout_cost);
  // Each trial starts from the cheapest runs so far, including drops already accepted.
  for (const std::size_t drop : order) {
    if (runs[drop] == 0) continue;
    std::vector<std::int64_t> trial = runs;
    trial[drop] = 0;
    if (!LengthenRuns(problem, trial)) continue;
    ShortenRuns(problem, trial);
    const double trial_cost = CostOf(trial, layout_cost);
    // Only a strict saving is kept: with copies {2,2} and {4,0}, quantities {400,190} and a layout
    // cost of 60, runs {95,53} cost 268, while dropping the second gives {200,0} at 260.
    if (trial_cost >= cost) continue;
    runs = std::move(trial);
    cost = trial_cost;
  }
  return runs;
}

}  // namespace imposer::gang

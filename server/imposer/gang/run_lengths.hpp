#pragma once
// Run lengths: how many sheets each layout prints, given how many copies of
// each item it holds and how many each item needs. All arithmetic is on the
// counts, never per copy or per sheet, so a quantity of 10^9 costs what 10 does.
#include <cstdint>
#include <span>
#include <vector>

namespace imposer::gang {

// What an item may be made of when it has no cap.
inline constexpr std::int64_t kNoCap = INT64_MAX / 4;

inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

struct AloneRun {
  std::int64_t copies = 0;  // on the layout
  std::int64_t sheets = 0;  // the run length
};

// The shortest run of one item alone that makes at least `needed` and at most
// `allowed` (at least `needed`), with at most `most` copies (at least 1) on
// the sheet: fewer copies where the cap forbids the overs of more.
AloneRun ShortestAloneRun(std::int64_t needed, std::int64_t allowed, std::int64_t most);

// Layouts' copies by item, the quantities and caps. A run of 0 is a layout
// not printed.
struct RunProblem {
  std::span<const std::vector<std::int64_t>> copies;  // by layout, then item
  std::span<const std::int64_t> quantity;             // by item
  std::span<const std::int64_t> allowed;              // by item
};

// What `runs` make of each item.
std::vector<std::int64_t> Produced(const RunProblem& problem, std::span<const std::int64_t> runs);

// Shortens each run (to 0 when it can go) as far as every quantity still
// allows with the others, round after round until none shortens.
void ShortenRuns(const RunProblem& problem, std::vector<std::int64_t>& runs);

// Lengthens runs until every quantity is met, each short item by the printed
// layout holding most copies of it; false when that breaks a cap or no
// printed layout holds a short item.
bool LengthenRuns(const RunProblem& problem, std::vector<std::int64_t>& runs);

// The runs shortened, then layouts dropped (set to 0) one by one, the
// shortest runs first, where the others take on their items within the caps
// for less: sheets plus `layout_cost` a printed layout.
std::vector<std::int64_t> CheapestRuns(const RunProblem& problem, std::vector<std::int64_t> runs,
                                       double layout_cost);

}  // namespace imposer::gang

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

struct Run {
  std::int64_t copies = 0;  // on the layout
  std::int64_t sheets = 0;  // the run length
};

// The shortest run of one item alone that makes at least `needed` and at most
// `allowed` (at least `needed`), with at most `most` copies (at least 1) on
// the sheet: fewer copies where the cap forbids the overs of more.
Run ShortestAloneRun(std::int64_t needed, std::int64_t allowed, std::int64_t most);

// Layouts' copies by item, the quantities and caps, and the runs chosen.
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

// Lengthens runs until every quantity is met, each short item by the layout
// holding most copies of it; false when that breaks a cap.
bool LengthenRuns(const RunProblem& problem, std::vector<std::int64_t>& runs);

}  // namespace imposer::gang

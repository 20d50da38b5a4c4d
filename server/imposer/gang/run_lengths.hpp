#pragma once
// Run lengths: how many sheets a layout prints, given how many copies of each
// item it holds and how many each item still needs. All arithmetic is on the
// counts, never per copy or per sheet, so a quantity of 10^9 costs what 10 does.
#include <cstdint>

namespace imposer::gang {

// The most an item may still be made: its cap less what is made; a number
// this large when it has no cap.
inline constexpr std::int64_t kNoCap = INT64_MAX / 4;

struct Run {
  std::int64_t copies = 0;  // on the layout
  std::int64_t sheets = 0;  // the run length
};

// The shortest run of one item alone that makes at least `needed` and at most
// `allowed` (at least `needed`), with at most `most` copies (at least 1) on
// the sheet: fewer copies where the cap forbids the overs of more.
Run ShortestAloneRun(std::int64_t needed, std::int64_t allowed, std::int64_t most);

inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

}  // namespace imposer::gang

#pragma once
// The arithmetic steps of page ordering: how many sheet sides a page count
// takes, and which two pages a spread joins.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace imposer::ordering {

// 2 × ⌈page_count ÷ (2 × nup)⌉ computed in double precision: every sheet has
// two sides even when the last stays empty. A negative count takes no sides.
// Callers keep page_count within the page limit and nup positive.
inline std::int64_t SheetSideCount(std::int64_t page_count, std::int64_t nup) {
  const double sides =
      2 * std::ceil(static_cast<double>(page_count) / (2 * static_cast<double>(nup)));
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(sides));
}

// The pages in the two cells of one spread.
struct PagePair {
  std::int64_t a;
  std::int64_t b;
};

// The pages in the two cells (A, B) of spread number seq of a booklet of
// `slots` pages: spread k joins page k with its counterpart slots − k + 1,
// the odd spreads with the counterpart first.
inline PagePair SpreadPages(std::int64_t seq, std::int64_t slots) {
  const std::int64_t counterpart = slots - seq + 1;
  if (seq % 2 != 0) return {counterpart, seq};
  return {seq, counterpart};
}

}  // namespace imposer::ordering

#pragma once
// The arithmetic steps of page ordering: how many sheet sides a page count
// takes, and which two pages a spread joins.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace imposer::ordering {

// 2 × ⌈pageCount ÷ (2 × nup)⌉ computed in double precision: every sheet has
// two sides even when the last stays empty. A negative count takes no sides.
// Callers keep pageCount within the page limit and nup positive.
inline std::int64_t nSheetSides(std::int64_t pageCount, std::int64_t nup) {
  const double sides =
      2 * std::ceil(static_cast<double>(pageCount) / (2 * static_cast<double>(nup)));
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(sides));
}

// The pages in the two cells (A, B) of spread number seq of a booklet of
// `slots` pages: spread k joins page k with its counterpart slots − k + 1,
// the odd spreads with the counterpart first.
struct PagePair {
  std::int64_t a;
  std::int64_t b;
};
inline PagePair ordering2up(std::int64_t seq, std::int64_t slots) {
  const std::int64_t counterpart = slots - seq + 1;
  if (seq % 2 != 0) return {counterpart, seq};
  return {seq, counterpart};
}

}  // namespace imposer::ordering

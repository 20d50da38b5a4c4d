#pragma once
// A slot list for tests and benchmarks: the pages in reading order on whole
// sheets, the cells after the last page blank.
#include <vector>

#include "pdf/booklet/sheet_layout.hpp"

namespace imposer::testing {

// Pages 1 to `pages`, then blank slots up to a multiple of both sides of a
// sheet of `cells` cells a side.
inline std::vector<booklet::Slot> ReadingOrder(int pages, int cells) {
  const int per_sheet = 2 * cells;
  const int slots = (pages + per_sheet - 1) / per_sheet * per_sheet;
  std::vector<booklet::Slot> list;
  list.reserve(static_cast<std::size_t>(slots));
  for (int s = 0; s < slots; ++s)
    list.push_back(s < pages ? booklet::Slot{.number = s + 1} : booklet::Slot{.blank = true});
  return list;
}

}  // namespace imposer::testing

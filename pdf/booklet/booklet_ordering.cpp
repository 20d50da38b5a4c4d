/*
 * Collects the selected page numbers in ascending order, rounds their count up to whole sheets of
 * two sides of grid cells, and passes both the pages and that slot count to the caller's ordering
 * function.
 */
#include "pdf/booklet/booklet_ordering.hpp"

#include <fmt/format.h>

#include <cmath>

namespace imposer::booklet {

base::Result<std::vector<BookletPage>> GetBookletOrdering(const PageSelection& selected,
                                                          const NUp& nup,
                                                          const OrderingFunc& ordering) {
  const double cells = nup.Grid.width * nup.Grid.height;
  // A grid whose cell product is NaN, infinite or below one is refused before it is cast to an
  // integer.
  if (!std::isfinite(cells) || cells < 1)
    return base::fail(
        fmt::format("booklet: grid {}x{} has no cells", nup.Grid.width, nup.Grid.height));
  if (!ordering) return base::fail("booklet: no page ordering given");
  const long long perSheet = 2 * static_cast<long long>(cells);

  std::vector<int> pages;
  for (const auto& [number, isSelected] : selected)
    if (isSelected) pages.push_back(number);  // the map keeps them ascending

  const auto count = static_cast<long long>(pages.size());
  // Example: a 2x2 grid gives 8 slots per sheet; 10 pages round up to 16, while 16 and 0 stay as
  // they are.
  const long long slots = count % perSheet == 0 ? count : (count / perSheet + 1) * perSheet;
  return ordering(nup, pages, static_cast<int>(slots));
}

}  // namespace imposer::booklet

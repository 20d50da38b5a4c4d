#pragma once
// The slot list of a run: the caller's ordering function asked for the
// selected pages and a whole number of sheets.
#include <vector>

#include "base/error.hpp"
#include "pdf/booklet/nup.hpp"

namespace imposer::booklet {

// Calls `ordering` with the selected page numbers in ascending order and the
// slot count: their number raised to the next multiple of 2 x cols x rows
// (both sides of a sheet). Fails for a grid without a whole cell and when no
// ordering function is given, as the engine has no built-in orderings.
base::Result<std::vector<BookletPage>> GetBookletOrdering(const PageSelection& selected,
                                                          const NUp& nup,
                                                          const OrderingFunc& ordering);

}  // namespace imposer::booklet

#pragma once
// An imposition for tests: the fields that choose the layout given, the rest
// fixed.
#include <cstdint>

#include "server/api/records.hpp"

namespace imposer::testing {

// One row of a table of layouts: the n-up count, mode, binding and duplex
// axis, and how many pages the document has.
struct LayoutCase {
  std::int64_t nup;
  const char* mode;
  const char* binding;
  const char* duplex;
  int pages;
};

inline api::Imposition MakeImposition(std::int64_t nup, api::Size page_size, const char* binding,
                                      const char* mode = "booklet", const char* duplex = "none") {
  api::Imposition imposition;
  imposition.nup = nup;
  imposition.variantId = "";
  imposition.pageSize = page_size;
  imposition.sheetSize = {1000, 1000};
  imposition.impositionMode = api::ImpositionMode(mode);
  imposition.binding = api::Binding(binding);
  imposition.duplex = api::DuplexAxis(duplex);
  imposition.resizeMode = "usePdfSize";
  return imposition;
}

}  // namespace imposer::testing

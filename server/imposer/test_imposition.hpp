#pragma once
// An imposition for tests: the fields that choose the layout given, the rest
// fixed.
#include <cstdint>

#include "server/api/records.hpp"

namespace imposer::testing {

inline api::Imposition MakeImposition(std::int64_t nup, api::Size pageSize, const char* binding,
                                      const char* mode = "booklet", const char* duplex = "none") {
  api::Imposition imposition;
  imposition.nup = nup;
  imposition.variantId = "";
  imposition.pageSize = pageSize;
  imposition.sheetSize = {1000, 1000};
  imposition.impositionMode = mode;
  imposition.binding = binding;
  imposition.duplex = duplex;
  imposition.resizeMode = "usePdfSize";
  return imposition;
}

}  // namespace imposer::testing

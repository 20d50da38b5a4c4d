#pragma once
// The information report of a document: what the PDF says about itself.
#include <string>
#include <vector>

#include "pdf/vexlor/page.hpp"

namespace imposer::vexlor {

struct InfoReport {
  int page_count = 0;
  std::string version;              // "1.4", "2.0": the catalog's /Version when above the header's
  std::string producer;             // the Info dictionary's /Producer as UTF-8; empty when absent
  std::vector<PageGeometry> pages;  // in page order
  // The distinct display sizes of the pages, in order of first appearance.
  std::vector<Dim> distinct_sizes;
};

// Sizes closer than this on both sides (points) count as one size.
inline constexpr double kSameSizeTolerance = 0.01;

// Adds `size` to `sizes` unless an entry equals it within kSameSizeTolerance.
void AddDistinctSize(std::vector<Dim>& sizes, Dim size);

}  // namespace imposer::vexlor

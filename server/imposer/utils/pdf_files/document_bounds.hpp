#pragma once
// The largest documents the service makes. A request beyond them fails at
// once, before any directory, page or file is made.
#include <cstdint>

#include "base/error.hpp"
#include "pdf/vexlor/geometry.hpp"

namespace imposer::utils {

// Pages of one document made here (blank, numbered, resized or sheet
// documents). The thickest bound work runs to a few thousand pages; a
// numbered page costs about 9 KB of memory while its document is built, so
// the largest document stays near 200 MB.
inline constexpr std::int64_t kMaxDocumentPages = 20000;

// A side of a page: 14400 points (200 inches), the largest page a PDF
// holds without a user unit; a source page beyond it is refused when read.
inline constexpr double kMaxPageSideMm = vexlor::PointsToMm(vexlor::kMaxPageSidePoints);
static_assert(kMaxPageSideMm == 5080);

// Fails with "page count %d exceeds the maximum of 20000 pages" or "page
// size %s exceeds the maximum of 5080.0 mm a side"; a side that is not a
// positive number fails with "page size %s is not positive".
base::Result<void> CheckDocumentBounds(std::int64_t pages, double width_mm, double height_mm);

}  // namespace imposer::utils

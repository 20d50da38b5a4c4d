#pragma once
// Press sheets that carry only overlays, page numbers among them, for proofs
// and test runs.
#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer {

// `numSheetSides` blank white sheets with every overlay of the request
// stamped on, written whole at `filepathOutput` (its directory is not made).
// Fails with "generate numbered page sheets called without page numbers
// overlay" when no overlay is of kind "pageNumbersOverlay".
base::Result<void> ExportNumbered(const api::ExportNumberedRequest& request);

}  // namespace imposer

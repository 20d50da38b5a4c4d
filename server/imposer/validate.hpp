#pragma once
// The checks of a plan before any file is made.
#include <cstddef>

#include "base/error.hpp"
#include "server/imposer/plan.hpp"

namespace imposer {

// Overlays of one imposition: each is drawn on every sheet, so their count
// bounds the work of a request together with the rendering time below.
inline constexpr std::size_t kMaxOverlays = 256;

// Fails when the binding breaks the catalogue entry's constraint, the
// overlays are more than kMaxOverlays, or the imposed sides, with their marks
// when any is on, do not fit on the sheet (0.001 mm of tolerance).
base::Result<void> Validate(const Plan& plan);

// Fails when a document the stages will make is beyond the bounds of what the
// service makes: the pages when they are resized, the imposed sides, and the
// sheets when they differ from those.
base::Result<void> CheckPlannedDocuments(const Plan& plan);

}  // namespace imposer

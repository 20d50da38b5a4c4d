#pragma once
// The check of a settled plan before any file is made.
#include <cstddef>

#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer {

// Overlays of one imposition: each is drawn on every sheet, so their count
// bounds the work of a request together with the rendering time below.
inline constexpr std::size_t kMaxOverlays = 256;

// Fails when the binding breaks the catalogue entry's constraint, the
// overlays are more than kMaxOverlays, or the imposed sides do not fit on the
// sheet (0.001 mm of tolerance).
base::Result<void> Validate(const api::Imposition& imposition, const api::ImposeResult& result);

}  // namespace imposer

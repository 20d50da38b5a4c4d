#pragma once
// The check of a settled plan before any file is made.
#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer {

// Fails when the binding breaks the catalogue entry's constraint or the
// imposed sides do not fit on the sheet (0.001 mm of tolerance).
base::Result<void> Validate(const api::Imposition& imposition, const api::ImposeResult& result);

}  // namespace imposer

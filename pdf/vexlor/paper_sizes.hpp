#pragma once
// The process-wide registry of named paper sizes (points). Any task may read
// or write it at any time; every access is serialised.
#include <optional>
#include <string>
#include <string_view>

#include "pdf/vexlor/geometry.hpp"

namespace imposer::vexlor {

// Registers `size` under `name`, replacing an entry of that name.
void SetPaperSize(std::string name, Dim size);

// The size named `name`. A trailing "L" or "P" is stripped before the lookup
// and orients the result: larger side horizontal for "L", vertical otherwise.
std::optional<Dim> LookupPaperSize(std::string_view name);

}  // namespace imposer::vexlor

#pragma once
// The fixed named paper sizes (points): Letter, Legal, A0 to A7 and the rest.
// The table is a constant; a page of any other size carries its size itself.
#include <optional>
#include <string_view>

#include "pdf/vexlor/geometry.hpp"

namespace imposer::vexlor {

// The size named `name`. A trailing "L" or "P" is stripped before the lookup
// and orients the result: larger side horizontal for "L", vertical otherwise.
// Any name not in the table gives none.
std::optional<Dim> LookupPaperSize(std::string_view name);

}  // namespace imposer::vexlor

#pragma once
// Whether a sheet holds an imposed side with its marks, checked when the
// output is planned, before any file is written.
#include <string_view>

#include "base/error.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "server/api/records.hpp"
#include "server/imposer/prepress/marks.hpp"

namespace imposer::prepress {

// The marks a request's prepress settings ask for.
MarkOptions MarkOptionsOf(const api::Prepress& prepress);

// What the marks of `options` add to the size of a side with `bleed` points
// around its cells, centred as CentredSheetNeed centres it. Marks lie at
// fixed distances from the grid's trim, so it is the same for any grid; the
// slug counts by its band only, its text (the source's name) being unknown.
vexlor::Dim MarksReach(double bleed, const MarkOptions& options);

// The smallest sheet (points) that holds the side of `layout` centred on it
// with the marks of `options` around it, as the sheets are made: the side
// centred, the marks around it. The slug grows to the right, so pass the
// longest text the sheets will carry.
vexlor::Dim CentredSheetNeed(const SideLayout& layout, const MarkOptions& options,
                             std::string_view slug_text);

// Fails with "imposed area with marks must fit on the sheet. needed:%s,
// sheet:%smm" (both as "%0.1fx%0.1f" millimetres) when `needed` is larger
// than `sheet` by more than the size tolerance in either direction. Both in
// points.
base::Result<void> CheckSheetHoldsMarks(vexlor::Dim needed, vexlor::Dim sheet);

}  // namespace imposer::prepress

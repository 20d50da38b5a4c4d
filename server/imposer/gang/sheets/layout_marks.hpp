#pragma once
// The printer's marks of one side of a gang layout: crop marks at every
// trim's corners, a registration target at the middle of each edge of the
// usable area in the band beyond it, the slug in its band below, and the
// colour bar across the usable width in its band at the top.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/imposer/gang/gang_plan.hpp"
#include "server/imposer/gang/sheets/layout_sheets.hpp"
#include "server/imposer/gang/sheets/sheet_sides.hpp"
#include "server/imposer/prepress/marks.hpp"
#include "server/imposer/prepress/slug_name.hpp"

namespace imposer::gang {

// What follows the gang's name in the slug of a side, e.g.
// " | layout 2 of 3 | 500 sheets | back".
std::string LayoutSlugDetails(std::size_t index, std::size_t layouts, std::int64_t run_length,
                              Side side);

// The marks `options` asks for on `side` of `layout` (a layout of `plan`),
// in points: the front's as placed, the back's behind them. The slug reads
// `name` then `details` from the usable area's left edge.
prepress::SheetMarks LayoutMarks(const Plan& plan, const Layout& layout,
                                 const SheetsOptions& options, Side side,
                                 const prepress::SlugName& name,
                                 const prepress::SlugDetailsText& details);

}  // namespace imposer::gang

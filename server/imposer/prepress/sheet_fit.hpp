#pragma once
// Whether a sheet holds an imposed side with its marks, and where the marks
// that can move go so that it does; settled when the output is planned,
// before any file is written.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "server/api/records.hpp"
#include "server/imposer/prepress/marks.hpp"
#include "server/imposer/prepress/sheet_area.hpp"

namespace imposer::prepress {

struct FittedMarks {
  // Where the side's lower-left corner lies: centred in the layout area.
  Offset origin;
  MarkPlacement placement;
  SlugName slug_name;  // the name as the slug prints it, shortened to its room
  // The smallest layout area (points) that holds the side centred with the
  // marks as placed, the colour bar in its own band; the side's size without
  // marks.
  vexlor::Dim need;
  // The first mark the sheet has no room for ("crop marks", "fold marks",
  // "registration marks", "slug", "colour bar"); empty when every mark fits.
  std::string misfit;
};

// The marks of `options` around the side of `layout` centred in the layout
// area of `area` (points), inside which they stay. Each target and the slug keep their first place
// (PlaceMarks) that lies on the sheet: the targets beyond the crop marks, else beside them; the
// slug below the targets, else below the crop marks (clear of a target beyond them), else along the
// left side. The slug, `name` then the longest of its details, `details`, has the whole length its
// place leaves: the name is shortened to it, so that it never fails for its length.
FittedMarks FitMarks(const SideLayout& layout, const SheetArea& area, const MarkOptions& options,
                     std::string_view name, const SlugDetailsText& details);

// The marks a request's prepress settings ask for.
MarkOptions MarkOptionsOf(const api::Prepress& prepress);

// What the marks of `options` add to the size of a side with `bleed` points
// around its cells, each mark in its first place, centred as FitMarks centres
// the side. Marks lie at fixed distances from the grid's trim, so it is the
// same for any grid; the slug counts by its band only, its text (the
// source's name) being unknown.
vexlor::Dim MarksReach(double bleed, const MarkOptions& options);

// Fails with "imposed area with marks must fit on the sheet. needed:%s,
// sheet:%smm" (both as "%0.1fx%0.1f" millimetres, the needed size rounded up
// so that a sheet of that size fits) when `fitted` names a mark
// that does not fit, followed by ", no room for the <mark>", or needs a
// sheet larger than the layout area of `area` by more than the size
// tolerance. When the press takes part of the sheet, the text is "imposed
// area with marks must fit on the sheet less <what it takes>. needed:%s,
// available:%smm", the available size that of the layout area.
base::Result<void> CheckSheetHoldsMarks(const FittedMarks& fitted, const SheetArea& area);

}  // namespace imposer::prepress

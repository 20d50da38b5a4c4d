#include "server/imposer/prepress/sheet_fit.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "server/api/records.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer::prepress {

vexlor::Dim CentredSheetNeed(const SideLayout& layout, const MarkOptions& options,
                             std::string_view slug_text) {
  const SheetMarks marks = PlaceMarks(layout, {}, options, slug_text);
  if (marks == SheetMarks{}) return layout.size;
  const vexlor::Rect box = MarksBounds(marks);
  const double across = std::max({0.0, -box.llx, box.urx - layout.size.width});
  const double down = std::max({0.0, -box.lly, box.ury - layout.size.height});
  return {layout.size.width + 2 * across, layout.size.height + 2 * down};
}

namespace {

// Up to the next tenth of a millimetre, the precision sizes are printed with,
// so that a sheet of the size printed holds what is needed. The millionth
// taken off first is the noise of converting from points, not a size.
double UpToShownTenth(double mm) { return std::ceil((mm - 1e-6) * 10) / 10; }

}  // namespace

base::Result<void> CheckSheetHoldsMarks(vexlor::Dim needed, vexlor::Dim sheet) {
  const api::Size need = utils::ToMm(needed);
  const api::Size have = utils::ToMm(sheet);
  if (!need.LargerWithTol(have)) return {};
  const api::Size shown{UpToShownTenth(need.width), UpToShownTenth(need.height)};
  return base::Fail(
      fmt::format("imposed area with marks must fit on the sheet. needed:{}, sheet:{}mm",
                  shown.String(), have.String()));
}

}  // namespace imposer::prepress

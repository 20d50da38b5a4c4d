#include "server/imposer/prepress/sheet_fit.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer::prepress {

MarkOptions MarkOptionsOf(const api::Prepress& prepress) {
  const api::PrepressMarks& marks = prepress.marks.value;
  return {.crop = marks.crop.Or(false),
          .fold = marks.fold.Or(false),
          .registration = marks.registration.Or(false),
          .slug = marks.slug.Or(false)};
}

vexlor::Dim MarksReach(double bleed, const MarkOptions& options) {
  const SideLayout one_cell =
      LayOutSide({vexlor::MmToPoints(10), vexlor::MmToPoints(10)}, {.grid = {1, 1}}, bleed);
  const vexlor::Dim need = CentredSheetNeed(one_cell, options, "");
  return {need.width - one_cell.size.width, need.height - one_cell.size.height};
}

vexlor::Dim CentredSheetNeed(const SideLayout& layout, const MarkOptions& options,
                             std::string_view slug_text) {
  const SheetMarks marks = PlaceMarks(layout, {}, options, slug_text);
  if (marks == SheetMarks{}) return layout.size;
  const vexlor::Rect box = MarksBounds(marks);
  const double across = std::max({0.0, -box.llx, box.urx - layout.size.width});
  const double down = std::max({0.0, -box.lly, box.ury - layout.size.height});
  return {layout.size.width + 2 * across, layout.size.height + 2 * down};
}

base::Result<void> CheckSheetHoldsMarks(vexlor::Dim needed, vexlor::Dim sheet) {
  const api::Size need = utils::ToMm(needed);
  const api::Size have = utils::ToMm(sheet);
  if (!need.LargerWithTol(have)) return {};
  return base::Fail(
      fmt::format("imposed area with marks must fit on the sheet. needed:{}, sheet:{}mm",
                  need.String(), have.String()));
}

}  // namespace imposer::prepress

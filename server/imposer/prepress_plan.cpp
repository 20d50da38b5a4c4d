/*
 * Settles, for an imposition with prepress settings, the geometry every later stage shares. It
 * fills in bleed and creep, lays out the side from the cell and the grid's folds and cuts, and
 * pairs the sides for marking. It also derives per-sheet creep shifts and spines when creep is
 * set, measures slug texts, and fits the marks into the press's sheet area. Sources are measured
 * by their trim box as shown. PrepressImposedSize reuses the plan's grid lines to give the imposed
 * size in millimetres.
 */
#include "server/imposer/prepress_plan.hpp"

#include <algorithm>

#include "pdf/vexlor/standard_font.hpp"
#include "server/imposer/prepress/creep.hpp"
#include "server/imposer/prepress/grid_lines.hpp"
#include "server/imposer/prepress/slug_text.hpp"
#include "server/imposer/repeat/repeat_space.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer {

namespace {

// The page's effective trim box as the page is shown, in millimetres.
api::Size ShownTrim(const vexlor::Page& page) {
  const vexlor::PageGeometry& geometry = page.Geometry();
  // ShownSize takes the page's rotation into account, so a quarter-turned A5 trim reads 210 x 148.
  return utils::ToMm(geometry.ShownSize(geometry.trim_box));
}

}  // namespace

base::Result<api::Size> SourceTrim(const vexlor::Document& source) {
  // Only the first page is measured; a failed read is passed on as the error.
  auto page = source.PageAt(1);
  if (!page) return base::Fail(page.error());
  return ShownTrim(*page);
}

base::Result<bool> TrimsAreThePageSize(const vexlor::Document& source, const api::Size& page) {
  // Stops at the first page whose trim differs and returns false. A read error on any page reached
  // first fails the whole check, and a document with no pages gives true.
  for (int number = 1; number <= source.PageCount(); ++number) {
    auto read = source.PageAt(number);
    if (!read) return base::Fail(read.error());
    if (!ShownTrim(*read).Equal(page)) return false;
  }
  return true;
}

base::Result<PrepressPlan> PlanPrepress(const api::Imposition& imposition, api::Mode mode,
                                        api::Work work, const api::ImpositionInfo& entry,
                                        const api::Size& cell, std::int64_t sheet_sides,
                                        std::string_view source_path,
                                        const api::Size& source_trim) {
  const api::Prepress& settings = imposition.prepress.value;
  PrepressPlan plan{
      .bleed = settings.bleed.Or(0),
      .creep = settings.creep.Or(0),
      .marks = prepress::MarkOptionsOf(settings),
      .source_trim = source_trim,
  };
  const api::Size& on_page = imposition.docOnPageSize.value;
  // When Equal holds, the exact page size is taken rather than the near-equal trim, so later
  // placement works with the page's own numbers.
  plan.trim_on_page = on_page.Equal(imposition.pageSize) ? imposition.pageSize : on_page;
  const api::BindingType binding = imposition.BindingType();
  plan.side =
      prepress::LayOutSide(utils::ToPoints(cell), prepress::ClassifyGridLines(entry, binding),
                           vexlor::MmToPoints(plan.bleed));
  plan.marked = prepress::PairSides(plan.side, work);
  // Two sides make a sheet, and integer division drops an odd side. Example: 7 sides give 3
  // sheets.
  const int sheets = static_cast<int>(sheet_sides / 2);
  // Spines are looked up only when creep is set, so an entry whose spreads do not pair its cells
  // still plans with creep 0, leaving spines and shifts empty.
  if (plan.creep > 0) {
    auto spines = prepress::CellSpines(entry, binding);
    if (!spines) return base::Fail(spines.error());
    plan.spines = std::move(*spines);
    plan.creep_shifts.reserve(static_cast<std::size_t>(sheets));
    for (int s = 0; s < sheets; ++s)
      plan.creep_shifts.push_back(vexlor::MmToPoints(prepress::CreepShift(plan.creep, s, sheets)));
  }
  // The slug list's length comes from the sheet-page count for this work, not from sheet_sides.
  const int pages = static_cast<int>(prepress::SheetPageCount(sheet_sides, work));
  if (plan.marks.slug) {
    plan.source_name = prepress::SourceName(source_path);
    plan.slug_details.reserve(static_cast<std::size_t>(pages));
    for (int i = 0; i < pages; ++i) {
      auto details =
          prepress::MeasureSlugDetails(prepress::SlugDetails(i, pages, mode, work, imposition));
      if (!details) return base::Fail(base::Error::WrapLabel("slug", details.error()));
      plan.slug_details.push_back(std::move(*details));
    }
  }
  // The longest slug text is measured even without a slug mark, so a failure to measure it fails
  // the plan whatever marks are chosen. The result is passed to FitMarks.
  auto longest = prepress::LongestSlugDetails(pages, mode, work, imposition);
  if (!longest) return base::Fail(base::Error::WrapLabel("slug", longest.error()));
  plan.press = repeat::PressOptionsFor(imposition, work);
  plan.area = prepress::AreaOf(utils::ToPoints(imposition.sheetSize), plan.press);
  plan.marks_fit =
      prepress::FitMarks(plan.marked, plan.area, plan.marks, plan.source_name, *longest);
  return plan;
}

api::Size PrepressImposedSize(const PrepressPlan& prepress, const api::Size& cell) {
  // The layout runs on millimetre numbers, with cell and bleed both in mm, so the size needs no
  // conversion back. Example: 4-up A4 with 3 mm bleed, a fold across and a cut down, gives 426 x
  // 606.
  const vexlor::Dim size =
      prepress::LayOutSide({cell.width, cell.height}, prepress.side.lines, prepress.bleed).size;
  return {size.width, size.height};
}

}  // namespace imposer

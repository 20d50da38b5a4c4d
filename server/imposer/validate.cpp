/*
 * Checks a Plan before any file is made and returns the first refusal. Validate checks, in order,
 * the catalogue's binding constraint, the overlay count, whether the imposed sides fit the sheet,
 * and whether the sheet holds the marks. The fit is checked in one of two ways: against half the
 * sheet when the sheet work pairs sides and a repeat space exists, or else against the whole sheet
 * and then the front-and-back pair. CheckPlannedDocuments bounds page count and size of each
 * document the stages will write.
 */
#include "server/imposer/validate.hpp"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "server/imposer/prepress/paired_sides.hpp"
#include "server/imposer/prepress/sheet_fit.hpp"
#include "server/imposer/repeat/grid_choice.hpp"
#include "server/imposer/utils/pdf_files/document_bounds.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer {

namespace {

// How the paired sides lie on a sheet page, as refusals name it.
std::string_view PairedAs(api::Work work) {
  // Every api::Work value needs a case here, since falling out of the switch reaches
  // std::unreachable.
  switch (work) {
    case api::Work::kSheetwise:
      return "one a page";
    case api::Work::kWorkAndTurn:
      return "side by side";
    case api::Work::kWorkAndTumble:
      return "one above the other";
  }
  std::unreachable();
}

// The sheet a side has when the sheet work pairs it with its back: the
// sheet's half across (or down), and how many cells of the repeat modes
// would fit it.
base::Result<void> CheckSideFitsHalfSheet(const Plan& plan, const repeat::RepeatSpace& space) {
  // The sheet is divided by the grid of sides per sheet page. For example, a grid of 2 columns and
  // 1 row turns a 640x450 sheet into a 320x450 half.
  const api::Grid sides = prepress::SidesPerSheetPage(plan.sheet_work);
  const api::Size half{plan.sheets.size.width / static_cast<double>(sides.cols),
                       plan.sheets.size.height / static_cast<double>(sides.rows)};
  // The check passes when the imposed side is not larger than the half, within the tolerance of
  // LargerWithTol.
  if (!plan.imposed.size.LargerWithTol(half)) return {};
  const std::optional<repeat::GridChoice> largest = repeat::LargestGrid(space);
  // The refusal says how many cells of the repeat cell would fit. When no grid fits, it says fewer
  // than kMinRepeatCells.
  const std::string cells = largest
                                ? fmt::format("{} cells", largest->grid.cols * largest->grid.rows)
                                : fmt::format("fewer than {} cells", repeat::kMinRepeatCells);
  return base::Fail(fmt::format(
      "imposed size must be less than sheet size. imposed:{}, half sheet ({}):{}mm, where {} of "
      "{}mm fit",
      plan.imposed.size.String(), api::SheetWorkOf(plan.sheet_work).value, half.String(), cells,
      space.cell.String()));
}

// The imposed side on its sheet, or with its back beside or below it.
base::Result<void> CheckSidesFitSheet(const Plan& plan) {
  // Only a pairing sheet work that has a repeat space is checked against the half sheet; every
  // other plan falls through to the whole-sheet checks.
  if (prepress::PairsSides(plan.sheet_work) && plan.repeat_space)
    return CheckSideFitsHalfSheet(plan, *plan.repeat_space);
  if (plan.imposed.size.LargerWithTol(plan.sheets.size))
    return base::Fail(
        fmt::format("imposed size must be less than sheet size. imposed:{}, sheet:{}mm",
                    plan.imposed.size.String(), plan.sheets.size.String()));
  // The side must fit alone first; then the front and back, laid out as the sheet work pairs them,
  // must fit too.
  if (const api::Size pair = prepress::PairedSize(plan.imposed.size, plan.sheet_work);
      pair.LargerWithTol(plan.sheets.size))
    return base::Fail(
        fmt::format("imposed front and back {} must fit on the sheet. needed:{}, "
                    "sheet:{}mm",
                    PairedAs(plan.sheet_work), pair.String(), plan.sheets.size.String()));
  return {};
}

}  // namespace

base::Result<void> Validate(const Plan& plan) {
  const api::ImpositionInfo& entry = plan.entry;
  if (!entry.IsBindingConstraintMet(plan.binding_type))
    return base::Fail(fmt::format("binding type must be {} for layout nup={} {}",
                                  entry.bindingConstraint.value.value, entry.nup, entry.variantId));
  // The comparison is strict, so exactly kMaxOverlays overlays still pass.
  if (const std::size_t overlays = plan.overlays.size(); overlays > kMaxOverlays)
    return base::Fail(
        fmt::format("overlay count {} exceeds the maximum of {} overlays", overlays, kMaxOverlays));
  if (auto fits = CheckSidesFitSheet(plan); !fits) return fits;
  // Marks are checked only when some mark is on or the area is not the whole sheet; otherwise the
  // fit above is enough.
  if (plan.prepress && (plan.prepress->AnyMark() || !plan.prepress->area.Whole()))
    return prepress::CheckSheetHoldsMarks(plan.prepress->marks_fit, plan.prepress->area);
  return {};
}

base::Result<void> CheckPlannedDocuments(const Plan& plan) {
  // Applies the service's bounds to one planned file's page count and size in millimetres.
  const auto bounded = [](const PlannedFile& file) {
    return utils::CheckDocumentBounds(file.page_count, file.size.width, file.size.height);
  };
  // Pages taken straight from the source are not made, so they are not bounded.
  if (plan.pages_from != PagesFrom::kSource)
    if (auto pages = bounded(plan.pages); !pages) return pages;
  if (auto imposed = bounded(plan.imposed); !imposed) return imposed;
  // Only centred sheets are bounded; for any other SheetsFrom value the sheets are not checked
  // here.
  if (plan.sheets_from != SheetsFrom::kCentred) return {};
  return bounded(plan.sheets);
}

}  // namespace imposer

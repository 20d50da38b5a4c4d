#include "server/imposer/validate.hpp"

#include <fmt/format.h>

#include "server/imposer/prepress/paired_sides.hpp"
#include "server/imposer/prepress/sheet_fit.hpp"
#include "server/imposer/utils/pdf_files/document_bounds.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer {

base::Result<void> Validate(const Plan& plan) {
  const api::ImpositionInfo& entry = plan.entry;
  if (!entry.IsBindingConstraintMet(plan.binding_type))
    return base::Fail(fmt::format("binding type must be {} for layout nup={} {}",
                                  entry.bindingConstraint.value.value, entry.nup, entry.variantId));
  if (const std::size_t overlays = plan.overlays.size(); overlays > kMaxOverlays)
    return base::Fail(
        fmt::format("overlay count {} exceeds the maximum of {} overlays", overlays, kMaxOverlays));
  if (plan.imposed.size.LargerWithTol(plan.sheets.size))
    return base::Fail(
        fmt::format("imposed size must be less than sheet size. imposed:{}, sheet:{}mm",
                    plan.imposed.size.String(), plan.sheets.size.String()));
  if (const api::Size pair = prepress::PairedSize(plan.imposed.size, plan.pairing);
      pair.LargerWithTol(plan.sheets.size))
    return base::Fail(fmt::format(
        "imposed front and back {} must fit on the sheet. needed:{}, sheet:{}mm",
        plan.pairing == prepress::Pairing::kSideBySide ? "side by side" : "one above the other",
        pair.String(), plan.sheets.size.String()));
  if (plan.prepress && plan.prepress->AnyMark())
    return prepress::CheckSheetHoldsMarks(plan.prepress->marks_fit,
                                          utils::ToPoints(plan.sheets.size));
  return {};
}

base::Result<void> CheckPlannedDocuments(const Plan& plan) {
  const auto bounded = [](const PlannedFile& file) {
    return utils::CheckDocumentBounds(file.page_count, file.size.width, file.size.height);
  };
  if (plan.pages_from != PagesFrom::kSource)
    if (auto pages = bounded(plan.pages); !pages) return pages;
  if (auto imposed = bounded(plan.imposed); !imposed) return imposed;
  if (plan.sheets_from != SheetsFrom::kCentred && plan.sheets_from != SheetsFrom::kPaired)
    return {};
  return bounded(plan.sheets);
}

}  // namespace imposer

/*
 * Refuses a gang too large to plan. The sheet is first checked as the bounds of a one-page
 * document. Each item's copies are then counted by area against kMaxCopiesPerSheet, and the first
 * item over the limit fails the whole check.
 */
#include "server/imposer/gang/job/gang_bounds.hpp"

#include <fmt/format.h>

#include <cmath>

#include "server/imposer/utils/pdf_files/document_bounds.hpp"

namespace imposer::gang {

base::Result<void> CheckGangBounds(const api::Size& sheet, std::span<const Item> items) {
  if (auto bounded = utils::CheckDocumentBounds(1, sheet.width, sheet.height); !bounded)
    return bounded;
  for (const Item& item : items) {
    // This is a bound by area, not a packing: a 320x450 sheet over a 1x1.5 trim gives 96000.
    const double copies =
        std::floor(sheet.width * sheet.height / (item.trim.width * item.trim.height));
    if (copies > static_cast<double>(kMaxCopiesPerSheet))
      return base::Fail(
          fmt::format("item \"{}\": up to {:.0f} copies of {}mm fit the sheet, more "
                      "than {}",
                      item.id, copies, item.trim.String(), kMaxCopiesPerSheet));
  }
  return {};
}

}  // namespace imposer::gang

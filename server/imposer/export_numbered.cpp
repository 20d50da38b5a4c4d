/*
 * Checks that a page-numbers overlay is present, creates blank sheets of the request's size, draws
 * every overlay onto them and writes the file. It stops at the first failure.
 */
#include "server/imposer/export_numbered.hpp"

#include <algorithm>

#include "server/imposer/overlays.hpp"
#include "server/imposer/utils/numbered/blank_pdf.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"

namespace imposer {

base::Result<void> ExportNumbered(const api::ExportNumberedRequest& request) {
  // Missing overlays count as an empty list, which then fails the page-numbers check.
  const std::vector<api::Overlay> overlays = request.overlays.value_or(std::vector<api::Overlay>{});
  const bool has_page_numbers = std::any_of(overlays.begin(), overlays.end(), [](const auto& o) {
    return o.kind == "pageNumbersOverlay";
  });
  if (!has_page_numbers)
    return base::Fail("generate numbered page sheets called without page numbers overlay");
  const api::Size& sheet = request.sheetSize;
  auto doc = utils::CreateBlankPdf(request.numSheetSides, "", sheet.width, sheet.height);
  if (!doc) return base::Fail(doc.error());
  // Overlays are drawn at the sheet's own size, the same size as the blank pages.
  if (auto drawn = AddOverlays(*doc, overlays, sheet.width, sheet.height); !drawn)
    return base::Fail(drawn.error());
  return utils::WritePdf(*doc, request.filepathOutput);
}

}  // namespace imposer

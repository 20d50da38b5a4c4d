#include "server/imposer/overlays.hpp"

#include <fmt/format.h>

#include "pdf/vexlor/stamp.hpp"
#include "server/imposer/svg_to_pdf.hpp"
#include "server/imposer/utils/pdf_files/document_bounds.hpp"
#include "server/imposer/utils/pdf_files/page_content.hpp"

namespace imposer {
namespace {

// An overlay ready for stamping: its one-page PDF, tagged, and the page it
// goes on (every page when unset).
struct OverlayPdf {
  std::shared_ptr<const vexlor::Document> source;
  api::OptInt page_number;
};

// Stamps the overlays, each imported once and shared by all its pages.
base::Result<void> AddWatermarks(vexlor::Document& doc, const std::vector<OverlayPdf>& overlays) {
  vexlor::StampsByPage stamps;
  for (const OverlayPdf& overlay : overlays) {
    const vexlor::Stamp stamp{.content = vexlor::PageStamp{.source = overlay.source, .page = 1},
                              .scale = {.factor = 1, .absolute = false},
                              .anchor = vexlor::Anchor::Center};
    if (overlay.page_number.set) {
      // A page beyond the document is refused by the stamping, before any page changes.
      stamps[static_cast<int>(std::min<std::int64_t>(overlay.page_number.value, INT32_MAX))]
          .push_back(stamp);
    } else {
      for (int page = 1; page <= doc.PageCount(); ++page) stamps[page].push_back(stamp);
    }
  }
  return vexlor::AddStamps(doc, stamps);
}

}  // namespace

base::Result<void> AddOverlays(vexlor::Document& doc, const std::vector<api::Overlay>& overlays,
                               double width_mm, double height_mm) {
  // No SVG is drawn at a size no sheet has.
  if (auto bounded = utils::CheckDocumentBounds(1, width_mm, height_mm); !bounded)
    return base::Fail(bounded.error());
  std::vector<OverlayPdf> ready;
  ready.reserve(overlays.size());
  const std::chrono::seconds budget = OverlayRenderingBudget();
  const auto deadline = std::chrono::steady_clock::now() + budget;
  for (std::size_t i = 0; i < overlays.size(); ++i) {
    if (std::chrono::steady_clock::now() > deadline)
      return base::Fail(fmt::format("overlays took longer than {} s to draw", budget.count()));
    auto pdf = SvgToPdf(overlays[i].svg, width_mm, height_mm);
    // Clients match the text alone; the renderer's error stays in the chain for the log.
    if (!pdf)
      return base::Fail(
          base::Error::WithCause(fmt::format("could not create overlay pdf #{}", i), pdf.error()));
    auto source = vexlor::Document::Read(vexlor::SourceFile::InMemory(
        std::make_shared<const std::string>(std::move(*pdf)), "memory"));
    if (!source) return base::Fail(source.error());
    if (auto tagged = SetOverlayPageContentMetadata(*source, overlays[i].kind.value); !tagged)
      return base::Fail(tagged.error());
    if (auto inlined = vexlor::InlineStreamLengths(*source); !inlined)
      return base::Fail(inlined.error());
    ready.push_back({.source = std::make_shared<const vexlor::Document>(std::move(*source)),
                     .page_number = overlays[i].pageNumber});
  }
  return AddWatermarks(doc, ready);
}

base::Result<void> SetOverlayPageContentMetadata(vexlor::Document& overlay, std::string_view kind) {
  auto content = utils::GetPdfPageContent(overlay, 1);
  if (!content) return base::Fail(content.error());
  *content += fmt::format("\n% MIRVEK-OVERLAY kind={}\n", kind);
  return utils::SetPdfPageContent(overlay, 1, *content);
}

}  // namespace imposer

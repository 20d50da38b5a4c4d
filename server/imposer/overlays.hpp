#pragma once
// SVG overlays (marks, sheet and page numbers) stamped on top of sheet pages.
#include <optional>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/api/records.hpp"
#include "server/imposer/overlay_budget.hpp"

namespace imposer {

// Each overlay drawn into a PDF of the sheet size, read once, tagged with its
// kind and stamped over its page (or every page), in list order: its page
// becomes one form of `doc`, shared by every page it is stamped on. Nothing is stamped
// unless every overlay converts; a failed conversion gives "could not create
// overlay pdf #<index>". Once the drawing has taken OverlayRenderingBudget(),
// the next overlay is not begun: "overlays took longer than 60 s to draw".
base::Result<void> AddOverlays(vexlor::Document& doc, const std::vector<api::Overlay>& overlays,
                               double width_mm, double height_mm);

// Appends "\n% MIRVEK-OVERLAY kind=<kind>\n" to the content of the overlay
// PDF's page.
base::Result<void> SetOverlayPageContentMetadata(vexlor::Document& overlay, std::string_view kind);

}  // namespace imposer

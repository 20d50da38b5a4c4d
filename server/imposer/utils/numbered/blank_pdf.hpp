#pragma once
// Blank documents and the numbered test documents drawn on them.
#include <cstdint>
#include <string>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"

namespace imposer::utils {

// `pages` pages of `width_mm` x `height_mm`, each filled with `background`
// ("#ffffff" when empty). Fails with "CreateBlankPDF::nPages must be > 0" for
// no pages, with the bounds of CheckDocumentBounds, and with the library's
// error for a colour it cannot parse.
base::Result<vexlor::Document> CreateBlankPdf(std::int64_t pages, const std::string& background,
                                              double width_mm, double height_mm);

// A numbered document written at `path`; its directory is made first (mode
// 0700). Bounds are checked before anything is made.
base::Result<void> GenerateNumbered(std::int64_t pages, const std::string& background,
                                    const std::string& path, double width_mm, double height_mm);

}  // namespace imposer::utils

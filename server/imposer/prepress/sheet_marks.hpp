#pragma once
// Printer's marks drawn onto the sheets of an imposition.
#include <span>
#include <string>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/imposer/prepress/marks.hpp"
#include "server/imposer/prepress/side_layout.hpp"

namespace imposer::prepress {

// Draws the marks of `options` around the side of `layout` on every page of
// `sheets`, each page a sheet holding that side with its lower left corner
// at `origin` (points), as the sheets are made. `slug_texts[i]` is the slug of page i + 1 and is
// read only with the slug mark. The marks are drawn over each page's content, which cannot change
// how they look; their colour space and font are made once and shared by every page. Fails for a
// slug count other than the page count when the slug is asked for.
base::Result<void> AddSheetMarks(vexlor::Document& sheets, const SideLayout& layout, Offset origin,
                                 const MarkOptions& options,
                                 std::span<const std::string> slug_texts);

}  // namespace imposer::prepress

#pragma once
// Printer's marks drawn onto the sheets of an imposition.
#include <span>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/imposer/prepress/marks.hpp"
#include "server/imposer/prepress/side_layout.hpp"

namespace imposer::prepress {

// Draws the marks of `options` around the side of `layout` on every page of
// `sheets`, each page a sheet holding that side with its lower left corner
// at `origin` (points), as the sheets are made, where `placement` puts them.
// The slug of page i + 1 is `slug_name` then `slug_details[i]`, read only
// with the slug mark. The marks are drawn over each page's content, which
// cannot change how they look; their colour space, font and the name's form
// are made once and shared by every page. Fails for a count of details
// other than the page count when the slug is asked for. Page i + 1 also gets
// the collating marks `collating[i]` (in the side's coordinates), when given.
// The marks of every even page, a back, move by `back_offset`, as its side
// does.
base::Result<void> AddSheetMarks(vexlor::Document& sheets, const SideLayout& layout, Offset origin,
                                 const MarkOptions& options, const MarkPlacement& placement,
                                 const SlugName& slug_name,
                                 std::span<const SlugDetailsText> slug_details,
                                 std::span<const std::vector<vexlor::Rect>> collating = {},
                                 Offset back_offset = {});

}  // namespace imposer::prepress

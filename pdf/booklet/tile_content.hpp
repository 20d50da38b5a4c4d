#pragma once
// The content-stream text of a sheet side: cell rectangles, placed pages,
// frames and fills. Pure text; no PDF objects.
#include <string_view>
#include <vector>

#include "pdf/booklet/sheet_layout.hpp"
#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/geometry.hpp"

namespace imposer::booklet {

// The cells of a side of size `side`: top row first, left to right, so cell 0
// is top left and the last cell bottom right. Margins are not applied. No
// cells for a grid without a column or a row.
std::vector<vexlor::Rect> RectsForGrid(const vexlor::Dim& side, const Grid& grid);

// "q R G B RG R G B rg llx lly w h re B Q ": fills and strokes `rect` in `colour`.
void FillRect(vexlor::ContentWriter& out, const vexlor::Rect& rect, const vexlor::Rgb& colour);

// Draws the form `name`, whose box is `box`, fitted into `cell` and turned by
// a quarter turn when that fits it better: the frame when the style has a
// border, the margin fill when it has a background, then
// "q <matrix> cm /name Do Q ". `rotate` adds a half turn.
void DrawPageInCell(vexlor::ContentWriter& out, const vexlor::Rect& box, const vexlor::Rect& cell,
                    std::string_view name, const CellStyle& style, bool rotate);

}  // namespace imposer::booklet

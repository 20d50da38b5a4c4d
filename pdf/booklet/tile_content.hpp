#pragma once
// The content-stream text of a sheet side: cell rectangles, placed pages,
// frames and fills. Pure text; no PDF objects.
#include <string_view>
#include <vector>

#include "pdf/booklet/nup.hpp"
#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/geometry.hpp"

namespace imposer::booklet {

// The cells of one side for orientation 0: top row first, left to right, so
// cell 0 is top left and the last cell bottom right. Margins are not applied.
// No cells for any other orientation, without PageDim, or for a grid without
// a whole column or row.
std::vector<vexlor::Rect> RectsForGrid(const NUp& nup);

// "q R G B RG R G B rg llx lly w h re B Q ": fills and strokes `rect` in `colour`.
void FillRect(vexlor::ContentWriter& out, const vexlor::Rect& rect, const vexlor::Rgb& colour);

// Draws the form `name`, whose box is `box`, fitted into `cell`: the frame
// when Border, the margin fill when BgColor, then "q <matrix> cm /name Do Q ".
// `rotate` adds a half turn.
void NUpTilePDFBytes(vexlor::ContentWriter& out, const vexlor::Rect& box, const vexlor::Rect& cell,
                     std::string_view name, const NUp& nup, bool rotate);

}  // namespace imposer::booklet

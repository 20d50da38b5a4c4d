#pragma once
// The content-stream text of a sheet side: cell rectangles and placed pages.
// Pure text; no PDF objects.
#include <optional>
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

// How a page placed by its trim keeps its bleed: its drawing cut at `clip`
// (side coordinates) and moved by `shift` after it is fitted, the clip
// staying where it is.
struct Trimming {
  std::optional<vexlor::Rect> clip;
  Offset shift;
};

// Draws the form `name`, whose box is `box`, fitted into `cell` and turned by
// a quarter turn when that fits it better: "q <matrix> cm /name Do Q "
// ("q <clip> re W n <matrix> cm ..." with a clip). `rotate` adds a half turn.
void DrawPageInCell(vexlor::ContentWriter& out, const vexlor::Rect& box, const vexlor::Rect& cell,
                    std::string_view name, bool rotate, const Trimming& trimming = {});

}  // namespace imposer::booklet

#pragma once
// The sheet-rendering engine: places the pages of a document into the cells
// of sheet sides in a given slot order and makes those sides the document's
// pages.
#include <span>

#include "base/error.hpp"
#include "pdf/booklet/sheet_layout.hpp"
#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/geometry.hpp"

namespace imposer::booklet {

// Replaces the document's page tree by sides of size `side`, each holding the
// grid's cells filled slot by slot: the first cols x rows slots on the first
// side, and so on; the last side may have empty cells, and no slots give one
// empty side. Fails for a grid without cells. On failure the document still
// shows its old pages and holds new, unreferenced objects.
base::Result<void> ImposePages(vexlor::Document& document, const vexlor::Dim& side,
                               const Grid& grid, std::span<const Slot> slots);

// The same for pages placed by their trim boxes, for sides whose pages keep
// their bleed: slot k's page has its trim box (the crop box when it has
// neither a TrimBox nor a BleedBox) fitted onto the trim of cell k mod
// cells.size() as ImposePages fits a page into its cell, moved by shifts[k]
// (none when `shifts` is empty), and shows its artwork up to its bleed box
// cut at the cell's clip, which does not move. With every clip equal to its
// trim, the cells of a grid, no shifts and pages without those boxes it makes
// what ImposePages makes. Fails for no cells or a shift count other than the
// slot count.
base::Result<void> ImposeTrimmedPages(vexlor::Document& document, const vexlor::Dim& side,
                                      std::span<const CellBoxes> cells, std::span<const Slot> slots,
                                      std::span<const Offset> shifts = {});

}  // namespace imposer::booklet

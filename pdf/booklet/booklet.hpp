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
                               const Grid& grid, std::span<const Slot> slots,
                               const CellStyle& style = {});

}  // namespace imposer::booklet

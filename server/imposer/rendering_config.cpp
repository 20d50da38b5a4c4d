/*
 * Turns an imposition into the booklet engine's settings and the millimetre extent of one imposed
 * side. Both public paths look up the catalogue entry by nup and variant and pass a lookup error
 * through unchanged. Both share imposedSize, so the grid and the point size handed to the engine
 * describe the same extent.
 */
#include "server/imposer/rendering_config.hpp"

#include "pdf/vexlor/geometry.hpp"
#include "server/imposer/definitions/lookup.hpp"

namespace imposer {

namespace {

constexpr int kBookletTypePerfect = 2;
constexpr int kBookletBindingShortEdge = 1;

}  // namespace

api::Size imposedSize(const api::Imposition& imposition, const api::ImpositionInfo& entry) {
  api::Size cell = imposition.pageSize;
  // Only the cell turns, never the grid. For example, an entry with grid 3 x 1 that turns a 100 x
  // 200 page gives a cell of 200 x 100 and a side of 3 * 200 by 1 * 100 = 600 x 100.
  if (entry.IsPageTransposedOnSheet(cell.Orientation(), imposition.binding))
    cell = cell.Transpose();
  return {static_cast<double>(entry.grid.cols) * cell.width,
          static_cast<double>(entry.grid.rows) * cell.height};
}

base::Result<api::Size> ImposedSize(const api::Imposition& imposition) {
  auto entry = definitions::GetInfo(imposition.nup, imposition.variantId);
  if (!entry) return base::fail(entry.error());
  return imposedSize(imposition, *entry);
}

base::Result<booklet::NUp> nup(const api::Imposition& imposition) {
  booklet::NUp config = booklet::DefaultBookletNUp();
  if (imposition.impositionMode == "perfect") config.BookletType = kBookletTypePerfect;
  auto entry = definitions::GetInfo(imposition.nup, imposition.variantId);
  if (!entry) return base::fail(entry.error());
  config.Grid = {static_cast<double>(entry->grid.cols), static_cast<double>(entry->grid.rows)};
  const api::Size size = imposedSize(imposition, *entry);
  // The engine takes points, so the millimetre extent is converted here; 420 mm becomes about
  // 1190.55 pt.
  config.PageDim = vexlor::Dim{vexlor::MmToPoints(size.width), vexlor::MmToPoints(size.height)};
  if (imposition.BindingType() == "short") config.BookletBinding = kBookletBindingShortEdge;
  return config;
}

}  // namespace imposer

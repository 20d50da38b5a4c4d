#pragma once
// The prepress part of a plan: the request's prepress settings with their
// defaults, and the geometry they give one imposed side, settled once so that
// every stage places pages, bleed, creep and marks alike.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "server/api/records.hpp"
#include "server/imposer/prepress/marks.hpp"
#include "server/imposer/prepress/paired_sides.hpp"
#include "server/imposer/prepress/sheet_fit.hpp"
#include "server/imposer/prepress/side_layout.hpp"
#include "server/imposer/prepress/spine.hpp"

namespace imposer {

struct PrepressPlan {
  double bleed = 0;  // millimetres beyond each trim
  double creep = 0;  // millimetres the innermost sheet's pages move towards the spine
  prepress::MarkOptions marks;
  // The source's finished page: the first page's trim box as shown
  // (millimetres). Planning fits it, not the crop box, onto the page.
  api::Size source_trim;
  // The size each trim takes on the page (millimetres): the page size itself
  // when the two are equal as sizes are compared, so that a trim a hair
  // larger (595.28 pt for 210 mm) is placed as the page, not resized.
  api::Size trim_on_page;
  // One imposed side in points: cells of the final page size, cuts opened by
  // twice the bleed, the bleed all round. Its size is the imposed size.
  prepress::SideLayout side;
  // When creep is more than 0: each cell's spine, and each sheet's shift
  // towards it in points, outermost sheet first.
  std::vector<prepress::CellSide> spines;
  std::vector<double> creep_shifts;
  // What each sheet page holds and the marks go around (points): `side`, or
  // the front and back paired.
  prepress::SideLayout marked;
  // What the press keeps of the sheet, and the area `marked` is centred in.
  prepress::PressOptions press;
  prepress::SheetArea area;
  // Where the marks go around `marked` on the sheet, the slug's name as
  // printed, the sheet they need, and the mark that has no room, if any.
  prepress::FittedMarks marks_fit;
  // Where the lower left corner of `marked` lies on its sheet (points): in
  // the middle of a larger sheet, else at the sheet's own corner.
  prepress::Offset side_origin;
  // Perfect binding, sheetwise, with collating marks: each side's marks (in
  // the coordinates of `side`), else none: a booklet's nested sheets and the
  // repeat modes' cells have no signature to collate.
  std::vector<std::vector<vexlor::Rect>> collating;
  // With the slug mark: the source's base name it prints, else empty.
  std::string source_name;
  // With the slug mark: what follows the name in the slug of every sheet
  // page, front and back of sheet 1, then of sheet 2..., or one page a
  // sheet when paired.
  std::vector<prepress::SlugDetailsText> slug_details;

  bool AnyMark() const {
    return marks.crop || marks.fold || marks.registration || marks.slug || marks.colour_bar ||
           !collating.empty();
  }
};

// The first page's effective trim box as the page is shown, in millimetres.
base::Result<api::Size> SourceTrim(const vexlor::Document& source);

// Whether every page's trim, as shown, is `page` (millimetres) as sizes are
// compared: such pages keep their size on the pages with bleed.
base::Result<bool> TrimsAreThePageSize(const vexlor::Document& source, const api::Size& page);

// The prepress plan of a settled imposition that has prepress settings: `cell`
// the page cell (millimetres), `sheet_sides` the sides made, `source_path` the
// path the slug names; `mode` and `work` are the imposition's mode and sheet
// work, which pairs the sides. Fails when the catalogue gives no spine to a
// cell that creeps.
base::Result<PrepressPlan> PlanPrepress(const api::Imposition& imposition, api::Mode mode,
                                        api::Work work, const api::ImpositionInfo& entry,
                                        const api::Size& cell, std::int64_t sheet_sides,
                                        std::string_view source_path, const api::Size& source_trim);

// The imposed size of a prepress plan in millimetres, laid out in millimetres
// so that without bleed it is exactly the plain grid's.
api::Size PrepressImposedSize(const PrepressPlan& prepress, const api::Size& cell);

}  // namespace imposer

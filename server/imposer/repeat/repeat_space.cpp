#include "server/imposer/repeat/repeat_space.hpp"

#include <vector>

#include "server/imposer/prepress/grid_lines.hpp"
#include "server/imposer/prepress/paired_sides.hpp"
#include "server/imposer/prepress/sheet_fit.hpp"
#include "server/imposer/prepress/side_layout.hpp"
#include "server/imposer/prepress/slug_text.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer::repeat {

namespace {

// Whether the marks fit around the block of `choice` as imposing lays it out
// and places them. The slug's details are those of a job of one sheet, so a
// job of many sheets, whose details are longer, may still shorten its name.
bool MarksFit(const MarksAround& marks, const GridChoice& choice) {
  const api::Size page = choice.turned ? marks.page.Transpose() : marks.page;
  // Every inner line of these modes is a cut: their entries give no folds.
  const prepress::GridLines lines{
      .grid = choice.grid,
      .horizontal =
          std::vector(static_cast<std::size_t>(choice.grid.rows - 1), prepress::LineKind::kCut),
      .vertical =
          std::vector(static_cast<std::size_t>(choice.grid.cols - 1), prepress::LineKind::kCut)};
  const prepress::SideLayout side =
      prepress::LayOutSide(utils::ToPoints(page), lines, vexlor::MmToPoints(marks.bleed));
  api::Imposition imposition = marks.imposition;
  imposition.nup = choice.grid.cols * choice.grid.rows;
  const int pages = static_cast<int>(prepress::SheetPageCount(2, marks.work));
  const auto details = prepress::LongestSlugDetails(pages, marks.mode, marks.work, imposition);
  // Details that cannot be measured are refused by the plan with the cause;
  // here they can only count as marks that do not fit.
  if (!details) return false;
  const prepress::SheetArea area = prepress::AreaOf(utils::ToPoints(marks.sheet), marks.press);
  const prepress::FittedMarks fitted =
      prepress::FitMarks(prepress::PairSides(side, marks.work), area, marks.options, "", *details);
  return prepress::CheckSheetHoldsMarks(fitted, area).has_value();
}

}  // namespace

prepress::PressOptions PressOptionsFor(const api::Imposition& imposition, api::Work work) {
  return prepress::PressOptionsOf(
      imposition.prepress.value, imposition.duplex == "short" || work == api::Work::kWorkAndTumble);
}

api::Size BlockOf(const GridChoice& choice, const api::Size& cell) {
  const api::Size placed = choice.turned ? cell.Transpose() : cell;
  return {static_cast<double>(choice.grid.cols) * placed.width,
          static_cast<double>(choice.grid.rows) * placed.height};
}

bool RepeatSpace::Holds(const GridChoice& choice) const {
  const api::Size block = BlockOf(choice, cell);
  if (!block.LargerWithTol(room)) return true;
  return marks && !block.LargerWithTol(beyond_room) && MarksFit(*marks, choice);
}

RepeatSpace SpaceFor(const api::Imposition& imposition, api::Mode mode, api::Work work) {
  const api::Size& page = imposition.pageSize;
  const api::Size& sheet = imposition.sheetSize;
  RepeatSpace space{.cell = page, .room = sheet, .beyond_room = sheet};
  if (imposition.prepress.IsSet()) {
    const api::Prepress& prepress = imposition.prepress.value;
    const double bleed = prepress.bleed.Or(0);
    const prepress::MarkOptions options = prepress::MarkOptionsOf(prepress);
    const prepress::PressOptions press = PressOptionsFor(imposition, work);
    const api::Size reach = utils::ToMm(prepress::MarksReach(vexlor::MmToPoints(bleed), options));
    const prepress::SheetArea area = prepress::AreaOf(utils::ToPoints(sheet), press);
    // The whole sheet as given when the press takes none of it, so that the
    // room stays what it was before the press took any.
    const api::Size layout = area.Whole() ? sheet : utils::ToMm(area.layout.Size());
    space.cell = {page.width + 2 * bleed, page.height + 2 * bleed};
    space.room = {layout.width - reach.width, layout.height - reach.height};
    space.beyond_room = layout;
    if (options.crop || options.fold || options.registration || options.slug || options.colour_bar)
      space.marks = MarksAround{.page = page,
                                .bleed = bleed,
                                .options = options,
                                .work = work,
                                .sheet = sheet,
                                .press = press,
                                .mode = mode,
                                .imposition = imposition};
  }
  // The room of one side: the sheet shared by as many sides as a sheet page
  // holds under the sheet work.
  const api::Grid sides = prepress::SidesPerSheetPage(work);
  for (api::Size* size : {&space.room, &space.beyond_room}) {
    size->width /= static_cast<double>(sides.cols);
    size->height /= static_cast<double>(sides.rows);
  }
  return space;
}

}  // namespace imposer::repeat

/*
 * Builds the job ticket from a plan. Each layout becomes a sheet named L<n> with three parts: its
 * file's name, a cutting entry whose blocks follow the placements, and a front side. A back side
 * is added when the files are two-sided. Millimetre boxes are converted to points throughout. The
 * gang elements list each item with its ordered quantity.
 */
#include "server/imposer/gang/job/gang_ticket.hpp"

#include <fmt/format.h>

#include "base/slash_path.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "server/imposer/gang/sheets/sheet_sides.hpp"

namespace imposer::gang {

namespace {

// Converts a millimetre box to points, with corners at (x, y) and at (Right(), Top()).
vexlor::Rect Points(const Box& box) {
  return {vexlor::MmToPoints(box.x), vexlor::MmToPoints(box.y), vexlor::MmToPoints(box.Right()),
          vexlor::MmToPoints(box.Top())};
}

// `box` as printed on a back moved by the press's `offset`.
Box Moved(Box box, const api::BackOffset& offset) {
  // The shift is applied after Behind has mirrored the trim onto the back, as the caller does.
  box.x += offset.x;
  box.y += offset.y;
  return box;
}

job_ticket::Cut CutOf(const Cut& cut) {
  return {.piece = Points(cut.piece), .vertical = cut.vertical, .at = vexlor::MmToPoints(cut.at)};
}

}  // namespace

std::string TicketPath(const std::string& folder) { return base::JoinPath({folder, "gang.xjdf"}); }

job_ticket::Ticket GangTicketOf(const Plan& plan, std::span<const Item> items,
                                const SheetsFiles& files, const SheetsOptions& options,
                                const std::string& job_id) {
  job_ticket::Ticket ticket{.job_id = job_id, .description = job_id};
  // Two sides per file, meaning duplex long or short, gives work-and-back; a single side gives
  // simplex.
  const bool backs = files.sides == 2;
  const job_ticket::WorkStyle style =
      backs ? job_ticket::WorkStyle::kWorkAndBack : job_ticket::WorkStyle::kSimplex;
  for (std::size_t i = 0; i < plan.layouts.size(); ++i) {
    const Layout& layout = plan.layouts[i];
    const std::string sheet = fmt::format("L{}", i + 1);
    const std::string file = LayoutPath(files.folder, i);
    // Only the file's name is recorded: the part after the last slash of LayoutPath's path.
    ticket.files.push_back({.sheet = sheet, .name = file.substr(file.rfind('/') + 1)});
    job_ticket::Cutting& cutting = ticket.cutting.emplace_back(job_ticket::Cutting{.sheet = sheet});
    job_ticket::SheetSide front{.side = job_ticket::Side::kFront};
    job_ticket::SheetSide back{.side = job_ticket::Side::kBack};
    for (const Placement& placement : layout.placements) {
      const Item& item = items[placement.item];
      // Blocks are numbered from 1 within each sheet in placement order, so the third placement on
      // L2 is L2-B3. The front position names the same block.
      const std::string block = fmt::format("{}-B{}", sheet, cutting.blocks.size() + 1);
      cutting.blocks.push_back(
          {.name = block, .box = Points(placement.trim), .description = item.id});
      front.positions.push_back(
          {.box = Points(placement.trim), .block = block, .gang_element = item.id});
      // Only items with a back page get a back position. Its box is the trim mirrored by Behind
      // for this sheet and duplex axis, then moved by the press's back offset.
      if (backs && item.has_back)
        back.positions.push_back(
            {.box = Points(
                 Moved(Behind(placement.trim, files.sheet, options.duplex), options.back_offset)),
             .block = block,
             .gang_element = item.id});
    }
    // Cuts keep the planner's order, converted to points.
    for (const Cut& cut : layout.cuts) cutting.cuts.push_back(CutOf(cut));
    // The sheet's amount is the layout's run length.
    job_ticket::Sheet& printed = ticket.sheets.emplace_back(job_ticket::Sheet{
        .name = sheet,
        .size = {vexlor::MmToPoints(files.sheet.width), vexlor::MmToPoints(files.sheet.height)},
        .work_style = style,
        .amount = layout.run_length});
    printed.sides.push_back(std::move(front));
    // Every two-sided file gets a back side, even when no item on the layout has a back and it
    // holds no positions.
    if (backs) printed.sides.push_back(std::move(back));
  }
  for (const Item& item : items)
    ticket.gang_elements.push_back({.id = item.id, .quantity = item.quantity});
  return ticket;
}

}  // namespace imposer::gang

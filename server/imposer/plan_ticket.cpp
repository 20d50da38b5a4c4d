#include "server/imposer/plan_ticket.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "server/imposer/job_ticket/grid_cuts.hpp"
#include "server/imposer/prepress/paired_sides.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer {

namespace {

using job_ticket::Interval;
using prepress::LineKind;
using prepress::Span;

std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// One sheet page's side as the sheets file draws it, in points on the page:
// the prepress side, else the plain grid of page cells, paired as the sheet
// work pairs them.
prepress::SideLayout SheetPageLayout(const Plan& plan) {
  if (plan.prepress) return plan.prepress->marked;
  const api::Grid& grid = plan.entry.grid;
  const api::Size cell{plan.imposed.size.width / static_cast<double>(grid.cols),
                       plan.imposed.size.height / static_cast<double>(grid.rows)};
  const prepress::SideLayout side = prepress::LayOutSide(
      utils::ToPoints(cell), prepress::ClassifyGridLines(plan.entry, plan.binding_type), 0);
  return prepress::PairSides(side, plan.sheet_work);
}

// Where that side's lower-left corner lies on the sheet page.
prepress::Offset SideOrigin(const Plan& plan, const prepress::SideLayout& layout) {
  if (plan.prepress) return plan.prepress->side_origin;
  if (plan.sheets_from != SheetsFrom::kCentred) return {};
  const vexlor::Dim sheet = utils::ToPoints(plan.sheets.size);
  return {(sheet.width - layout.size.width) / 2, (sheet.height - layout.size.height) / 2};
}

// The spans of a line of cells joined where they fold, moved by `by`:
// `kinds[i]` is the line after span i.
std::vector<Interval> Bands(const std::vector<Span>& spans, const std::vector<LineKind>& kinds,
                            double by) {
  std::vector<Interval> bands;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (i > 0 && kinds[i - 1] == LineKind::kFold) {
      // Rows run downwards, columns across: the band grows either way.
      bands.back().low = std::min(bands.back().low, spans[i].low + by);
      bands.back().high = std::max(bands.back().high, spans[i].high + by);
    } else {
      bands.push_back({spans[i].low + by, spans[i].high + by});
    }
  }
  return bands;
}

// Which band holds each span.
std::vector<std::size_t> BandOf(const std::vector<LineKind>& kinds, std::size_t spans) {
  std::vector<std::size_t> band(spans, 0);
  for (std::size_t i = 1; i < spans; ++i)
    band[i] = band[i - 1] + (kinds[i - 1] == LineKind::kFold ? 0 : 1);
  return band;
}

vexlor::Rect Moved(const vexlor::Rect& r, const prepress::Offset& by) {
  return {r.llx + by.x, r.lly + by.y, r.urx + by.x, r.ury + by.y};
}

job_ticket::WorkStyle WorkStyleOf(const Plan& plan) {
  switch (plan.sheet_work) {
    case api::Work::kSheetwise:
      return plan.duplex == "none" ? job_ticket::WorkStyle::kSimplex
                                   : job_ticket::WorkStyle::kWorkAndBack;
    case api::Work::kWorkAndTurn:
      return job_ticket::WorkStyle::kWorkAndTurn;
    case api::Work::kWorkAndTumble:
      return job_ticket::WorkStyle::kWorkAndTumble;
  }
  std::unreachable();
}

// The box behind `box` on the other side of a sheet of `sheet`, as the sheet
// turns for its back: about its vertical axis (long) or its horizontal one.
vexlor::Rect Behind(const vexlor::Rect& box, const vexlor::Dim& sheet, bool long_edge) {
  if (long_edge) return {sheet.width - box.urx, box.lly, sheet.width - box.llx, box.ury};
  return {box.llx, sheet.height - box.ury, box.urx, sheet.height - box.lly};
}

bool Inside(const vexlor::Rect& inner, const vexlor::Rect& outer) {
  constexpr double kTolerance = 1e-3;
  return inner.llx > outer.llx - kTolerance && inner.lly > outer.lly - kTolerance &&
         inner.urx < outer.urx + kTolerance && inner.ury < outer.ury + kTolerance;
}

// One sheet page's cells where the sheets file draws them.
struct SheetGrid {
  const prepress::SideLayout& layout;
  prepress::Offset origin;
  vexlor::Dim sheet;
};

// The blocks the sheet is cut into, one for each run of cells between cut
// lines across and down, and the cuts that leave them; every block is a
// signature of the cells it holds, one signature for each shape, added to
// `signatures`. In cut-and-stack each block is a pile.
job_ticket::Cutting CuttingOf(const SheetGrid& grid, bool piles,
                              std::vector<job_ticket::Signature>& signatures) {
  const prepress::SideLayout& layout = grid.layout;
  const prepress::GridLines& lines = layout.lines;
  const std::vector<Interval> columns = Bands(layout.columns, lines.vertical, grid.origin.x);
  const std::vector<Interval> rows = Bands(layout.rows, lines.horizontal, grid.origin.y);
  const std::vector<std::size_t> column_band = BandOf(lines.vertical, layout.columns.size());
  const std::vector<std::size_t> row_band = BandOf(lines.horizontal, layout.rows.size());
  const bool folded = columns.size() < layout.columns.size() || rows.size() < layout.rows.size();
  job_ticket::Cutting cutting{
      .cuts = job_ticket::GridCuts({0, 0, grid.sheet.width, grid.sheet.height}, columns, rows)};
  std::map<std::pair<std::int64_t, std::int64_t>, std::string> signature_of_shape;
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::int64_t across = std::ranges::count(column_band, c);
      const std::int64_t down = std::ranges::count(row_band, r);
      auto [shape, added] = signature_of_shape.try_emplace({across, down}, "");
      if (added) {
        shape->second = fmt::format("Sig{}", signatures.size() + 1);
        signatures.push_back({.id = shape->second, .cols = across, .rows = down, .folded = folded});
      }
      const std::size_t number = cutting.blocks.size() + 1;
      cutting.blocks.push_back({.name = fmt::format("B{}", number),
                                .box = {columns[c].low, rows[r].low, columns[c].high, rows[r].high},
                                .description = piles ? fmt::format("pile {}", number) : "",
                                .signature = shape->second});
    }
  return cutting;
}

// Every cell of one side, naming the block it is cut in: a back's cell lies
// behind it once the sheet is turned (about its vertical axis when
// `long_edge`), and is printed moved by the press's `back_offset`. With
// `pile_depth` (cut-and-stack) each block is a pile of that many sheets, in
// the blocks' order.
std::vector<job_ticket::Position> PositionsOf(const SheetGrid& grid,
                                              const job_ticket::Cutting& cutting,
                                              job_ticket::Side side, bool long_edge,
                                              prepress::Offset back_offset,
                                              std::optional<std::int64_t> pile_depth) {
  std::vector<job_ticket::Position> placed;
  for (const prepress::CellBoxes& cell : grid.layout.cells) {
    const vexlor::Rect box = Moved(cell.trim, grid.origin);
    const bool front_side = side == job_ticket::Side::kFront;
    const vexlor::Rect front = front_side ? box : Behind(box, grid.sheet, long_edge);
    job_ticket::Position& position = placed.emplace_back(
        job_ticket::Position{.box = front_side ? box : Moved(box, back_offset)});
    const auto block = std::ranges::find_if(
        cutting.blocks, [&front](const job_ticket::CutBlock& b) { return Inside(front, b.box); });
    if (block == cutting.blocks.end()) continue;
    position.block = block->name;
    position.signature = block->signature;
    if (pile_depth) {
      position.stack_ord = static_cast<std::int64_t>(block - cutting.blocks.begin());
      position.stack_depth = pile_depth;
    }
  }
  return placed;
}

}  // namespace

std::string TicketPathOf(const Plan& plan) {
  const std::string& sheets = plan.sheets.path;
  return sheets.substr(0, sheets.size() - std::string_view(".pdf").size()) + ".xjdf";
}

job_ticket::Ticket TicketOf(const Plan& plan) {
  const std::string file = FileName(plan.sheets.path);
  job_ticket::Ticket ticket{.job_id = file.substr(0, file.rfind('.')),
                            .description = FileName(plan.source.filepath),
                            .files = {{.name = file}}};
  const prepress::SideLayout layout = SheetPageLayout(plan);
  const SheetGrid grid{.layout = layout,
                       .origin = SideOrigin(plan, layout),
                       .sheet = utils::ToPoints(plan.sheets.size)};
  const bool piles = plan.mode == api::Mode::kCutAndStack;
  job_ticket::Cutting cutting = CuttingOf(grid, piles, ticket.signatures);

  // The sheets: one a page, front only, or a front and back a page pair.
  const bool backs = plan.sheet_work == api::Work::kSheetwise && plan.duplex != "none";
  const std::int64_t pages = plan.sheets.page_count;
  const std::int64_t sheet_count = backs ? (pages + 1) / 2 : pages;
  const std::optional<std::int64_t> pile_depth = piles ? std::optional(sheet_count) : std::nullopt;
  // Every sheet holds its cells alike.
  const bool long_edge = plan.duplex == "long";
  const prepress::Offset back_offset =
      plan.prepress ? plan.prepress->press.back_offset : prepress::Offset{};
  const job_ticket::SheetSide front{
      job_ticket::Side::kFront,
      PositionsOf(grid, cutting, job_ticket::Side::kFront, long_edge, back_offset, pile_depth)};
  const job_ticket::SheetSide back{job_ticket::Side::kBack,
                                   backs ? PositionsOf(grid, cutting, job_ticket::Side::kBack,
                                                       long_edge, back_offset, pile_depth)
                                         : std::vector<job_ticket::Position>{}};
  const job_ticket::WorkStyle style = WorkStyleOf(plan);
  for (std::int64_t s = 0; s < sheet_count; ++s) {
    job_ticket::Sheet& printed = ticket.sheets.emplace_back(job_ticket::Sheet{
        .name = fmt::format("S{}", s + 1), .size = grid.sheet, .work_style = style});
    printed.sides.push_back(front);
    if (backs && 2 * s + 1 < pages) printed.sides.push_back(back);
  }
  ticket.cutting.push_back(std::move(cutting));
  return ticket;
}

}  // namespace imposer

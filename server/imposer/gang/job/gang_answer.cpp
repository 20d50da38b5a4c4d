/*
 * Turns a Plan into the API's answer: each layout with its run length, its placements named by
 * item id and, when files are given, the facts of its PDF, then each item's wanted and produced
 * counts and the plan's totals.
 */
#include "server/imposer/gang/job/gang_answer.hpp"

#include <fmt/format.h>

#include <vector>

#include "base/slash_path.hpp"

namespace imposer::gang {

// `index` counts from 0, file names from 1: index 0 gives layout-1.pdf.
std::string LayoutPath(const std::string& folder, std::size_t index) {
  return base::JoinPath({folder, fmt::format("layout-{}.pdf", index + 1)});
}

namespace {

api::PdfInfo SheetsFacts(const SheetsFiles& files, std::size_t index) {
  api::PdfInfo info;
  info.numberPages = files.sides;
  info.size = files.sheet;
  info.filepath = LayoutPath(files.folder, index);
  return info;
}

// `placement.item` indexes `items`, so these must be the items the plan was made from; the box is
// reported as placed, already swapped when rotated.
api::GangPlacement PlacementOf(const Placement& placement, std::span<const Item> items) {
  const Box& trim = placement.trim;
  return {.id = items[placement.item].id,
          .x = trim.x,
          .y = trim.y,
          .width = trim.width,
          .height = trim.height,
          .rotated = placement.rotated};
}

}  // namespace

api::GangResult AnswerOf(const Plan& plan, std::span<const Item> items,
                         const std::optional<SheetsFiles>& files) {
  api::GangResult answer;
  // Emplacing makes the lists present in the answer even when the plan has no layouts or a layout
  // no placements.
  auto& layouts = answer.layouts.emplace();
  for (std::size_t i = 0; i < plan.layouts.size(); ++i) {
    const Layout& layout = plan.layouts[i];
    api::GangLayout& out = layouts.emplace_back();
    out.runLength = layout.run_length;
    if (files) out.sheets = SheetsFacts(*files, i);
    auto& placements = out.placements.emplace();
    for (const Placement& placement : layout.placements)
      placements.push_back(PlacementOf(placement, items));
  }
  auto& counts = answer.items.emplace();
  for (std::size_t i = 0; i < items.size(); ++i)
    counts.push_back(
        {.id = items[i].id, .quantity = items[i].quantity, .produced = plan.produced[i]});
  answer.totalSheets = plan.total_sheets;
  answer.layoutCount = static_cast<std::int64_t>(plan.layouts.size());
  answer.cost = plan.cost;
  answer.areaBound = plan.area_bound;
  return answer;
}

}  // namespace imposer::gang

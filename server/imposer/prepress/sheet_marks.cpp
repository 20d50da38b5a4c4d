/*
 * Draws the printer's marks over every page of an imposed document. Each page gets its marks from
 * PlaceMarks, plus its collating marks shifted from side to sheet coordinates, and back pages'
 * marks are then moved by the back offset. The slug is split off the rest, so the operators for
 * the other marks, which match from sheet to sheet, are kept apart from each sheet's own slug.
 * Both kinds add to one shared MarkResources. The resources are added to the document only after
 * every page is drawn, and then attached to each drawing before DrawOverPages lays the marks, then
 * the slugs, over the pages.
 */
#include "server/imposer/prepress/sheet_marks.hpp"

#include <fmt/format.h>

#include <map>
#include <optional>
#include <utility>

#include "pdf/vexlor/stamp.hpp"
#include "server/imposer/prepress/mark_drawing.hpp"
#include "server/imposer/prepress/sheet_area.hpp"

namespace imposer::prepress {

namespace {

// The operators that draw `marks`, noting the resources they use in `needed`.
base::Result<std::string> Operators(const SheetMarks& marks, MarkResources& needed) {
  // DrawMarks returns the resources its operators use; or-ing them into `needed` collects them
  // across every page and both kinds of drawing.
  vexlor::ContentWriter out;
  needed |= DrawMarks(marks, out);
  return out.Take();
}

}  // namespace

base::Result<void> AddSheetMarks(vexlor::Document& sheets, const SideLayout& layout, Offset origin,
                                 const MarkOptions& options, const MarkPlacement& placement,
                                 const SlugName& slug_name,
                                 std::span<const SlugDetailsText> slug_details,
                                 std::span<const std::vector<vexlor::Rect>> collating,
                                 Offset back_offset) {
  const int pages = sheets.PageCount();
  // One details text per page is required before slug_details[number - 1] is read below; without
  // the slug, details are never read and may be empty.
  if (options.slug && slug_details.size() != static_cast<std::size_t>(pages))
    return base::Fail(
        fmt::format("prepress: {} slug texts for {} sheets", slug_details.size(), pages));
  // The marks, alike on sheets of one size, are drawn apart from the slug,
  // which names its sheet: sheets of one size then share one stream of them.
  std::map<int, vexlor::ContentOverPage> marks, slugs;
  MarkResources needed;
  for (int number = 1; number <= pages; ++number) {
    const SlugDetailsText details =
        options.slug ? slug_details[static_cast<std::size_t>(number - 1)] : SlugDetailsText{};
    SheetMarks placed = PlaceMarks(layout, origin, options, placement, slug_name, details);
    // `collating` may be shorter than the page count: later pages get no collating marks. Each
    // rect moves by `origin`, from the side's coordinates to the sheet's.
    if (static_cast<std::size_t>(number) <= collating.size())
      for (const vexlor::Rect& r : collating[static_cast<std::size_t>(number - 1)])
        placed.collating.push_back(
            {r.llx + origin.x, r.lly + origin.y, r.urx + origin.x, r.ury + origin.y});
    // A zero offset skips the move, so fronts and backs then share their marks.
    if (IsBackPage(number) && back_offset != Offset{}) MoveMarks(placed, back_offset);
    // std::exchange leaves `placed` without its slug, so the slug is drawn only in the slug stream
    // and never twice.
    const SheetMarks slug_only{.slug = std::exchange(placed.slug, std::nullopt)};
    for (auto [drawn, into] :
         {std::pair<const SheetMarks*, std::map<int, vexlor::ContentOverPage>*>{&placed, &marks},
          {&slug_only, &slugs}}) {
      auto text = Operators(*drawn, needed);
      if (!text) return base::Fail(text.error());
      // A page with nothing to draw gets no map entry and so nothing drawn over it.
      if (!text->empty()) (*into)[number].operators = std::move(*text);
    }
  }
  // With nothing drawn on any page, no resources are added to the document.
  if (marks.empty() && slugs.empty()) return {};
  auto resources = AddMarkResources(sheets, needed, slug_name);
  if (!resources) return base::Fail(resources.error());
  for (auto* drawings : {&marks, &slugs}) {
    for (auto& [number, drawing] : *drawings) drawing.resources = *resources;
    // The marks are drawn over the pages before the slugs; the first failure is returned and the
    // slugs are then not drawn.
    if (auto drawn = vexlor::DrawOverPages(sheets, *drawings); !drawn) return drawn;
  }
  return {};
}

}  // namespace imposer::prepress

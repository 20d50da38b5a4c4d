#include "server/imposer/prepress/sheet_marks.hpp"

#include <fmt/format.h>

#include <map>

#include "pdf/vexlor/stamp.hpp"
#include "server/imposer/prepress/mark_drawing.hpp"

namespace imposer::prepress {

base::Result<void> AddSheetMarks(vexlor::Document& sheets, const SideLayout& layout,
                                 const MarkOptions& options,
                                 std::span<const std::string> slug_texts) {
  const int pages = sheets.PageCount();
  if (options.slug && slug_texts.size() != static_cast<std::size_t>(pages))
    return base::Fail(
        fmt::format("prepress: {} slug texts for {} sheets", slug_texts.size(), pages));
  std::map<int, vexlor::ContentOverPage> drawings;
  MarkResources needed;
  for (int number = 1; number <= pages; ++number) {
    auto page = sheets.PageAt(number);
    if (!page) return base::Fail(page.error());
    const vexlor::Rect crop = page->Geometry().crop_box;
    const Offset origin{crop.llx + (crop.Width() - layout.size.width) / 2,
                        crop.lly + (crop.Height() - layout.size.height) / 2};
    const std::string_view slug =
        options.slug ? std::string_view(slug_texts[static_cast<std::size_t>(number - 1)]) : "";
    vexlor::ContentWriter out;
    const MarkResources used = DrawMarks(PlaceMarks(layout, origin, options, slug), out);
    needed.registration_colour |= used.registration_colour;
    needed.slug_font |= used.slug_font;
    auto text = out.Take();
    if (!text) return base::Fail(text.error());
    if (!text->empty()) drawings[number].operators = std::move(*text);
  }
  if (drawings.empty()) return {};
  auto resources = AddMarkResources(sheets, needed);
  if (!resources) return base::Fail(resources.error());
  for (auto& [number, drawing] : drawings) drawing.resources = *resources;
  return vexlor::DrawOverPages(sheets, drawings);
}

}  // namespace imposer::prepress

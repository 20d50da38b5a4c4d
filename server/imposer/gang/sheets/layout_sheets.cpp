#include "server/imposer/gang/sheets/layout_sheets.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "pdf/vexlor/object.hpp"
#include "server/imposer/gang/sheets/layout_marks.hpp"
#include "server/imposer/gang/sheets/sheet_sides.hpp"
#include "server/imposer/prepress/mark_drawing.hpp"

namespace imposer::gang {

namespace {

using vexlor::MmToPoints;
using vexlor::PointsToMm;

// How far a page's trim may differ from its place before it is taken for
// the wrong page: well beyond rounding and the tenth of a millimetre a back
// may differ from its front (it is placed centre on centre).
constexpr double kTrimToleranceMm = 0.5;

// One side being drawn: its content and the forms it draws, by name.
struct SideDrawing {
  Side side = Side::kFront;
  vexlor::ContentWriter content;
  vexlor::Dict forms;
};

// The resource name of item `item`'s page `page`.
std::string FormName(std::size_t item, int page) { return fmt::format("Gi{}p{}", item, page); }

base::Result<void> CheckTrim(const vexlor::PlacedForm& form, const Placement& placement, int page) {
  const double width = PointsToMm(form.placed.Width()), height = PointsToMm(form.placed.Height());
  const double want_width = placement.rotated ? placement.trim.height : placement.trim.width;
  const double want_height = placement.rotated ? placement.trim.width : placement.trim.height;
  if (std::abs(width - want_width) <= kTrimToleranceMm &&
      std::abs(height - want_height) <= kTrimToleranceMm)
    return {};
  return base::Fail(
      fmt::format("gang sheets: item {} page {} is {:.1f}x{:.1f}mm, its place "
                  "{:.1f}x{:.1f}mm",
                  placement.item + 1, page, width, height, want_width, want_height));
}

// Every copy on `drawing`'s side whose item has a page there (page 1 on the
// front, page 2 on the back), its page imported once as a form and drawn
// cut at its trim plus the bleed.
base::Result<void> DrawCopies(vexlor::Document& doc, const Layout& layout,
                              std::span<const vexlor::Document> items, const SheetsOptions& options,
                              SideDrawing& drawing) {
  const int page = drawing.side == Side::kFront ? 1 : 2;
  for (const Placement& placement : layout.placements) {
    const vexlor::Document& source = items[placement.item];
    if (source.PageCount() < page) continue;  // no back: its place stays blank
    auto form = doc.ImportPageAsForm(source, page, vexlor::FormArea::kBleedBox);
    if (!form) return base::Fail(form.error());
    if (auto fits = CheckTrim(*form, placement, page); !fits) return fits;
    const Box at = OnSide(placement.trim, drawing.side, options.sheet, options.duplex);
    const std::string name = FormName(placement.item, page);
    if (!drawing.forms.Find(name)) drawing.forms.Set(name, form->ref);
    const double bleed = options.bleed;
    drawing.content.Save()
        .Rectangle(MmToPoints(at.x - bleed), MmToPoints(at.y - bleed),
                   MmToPoints(at.width + 2 * bleed), MmToPoints(at.height + 2 * bleed))
        .Op("W")
        .Op("n")
        .Concat(Placing(form->placed, at, TurnOf(placement.rotated, drawing.side)))
        .DrawXObject(name)
        .Restore();
  }
  return {};
}

// The slug's texts of each side, and the gang's name fitted to the room the
// longest of them leaves.
struct SlugTexts {
  prepress::SlugName name;
  std::vector<prepress::SlugDetailsText> details;  // by side
};
base::Result<SlugTexts> MakeSlugTexts(const Plan& plan, std::size_t index,
                                      const SheetsOptions& options,
                                      const std::vector<SideDrawing>& sides) {
  SlugTexts texts;
  if (!options.marks.slug) {
    texts.details.resize(sides.size());
    return texts;
  }
  double longest = 0;
  for (const SideDrawing& drawing : sides) {
    auto details = prepress::MeasureSlugDetails(LayoutSlugDetails(
        index, plan.layouts.size(), plan.layouts[index].run_length, drawing.side));
    if (!details) return base::Fail(details.error());
    longest = std::max(longest, details->width);
    texts.details.push_back(std::move(*details));
  }
  texts.name =
      prepress::FitSlugName(options.slug_name, MmToPoints(plan.space.usable.width) - longest);
  return texts;
}

// The page resources of a side: its forms and what its marks use.
vexlor::Dict SideResources(const vexlor::Dict& mark_resources, const vexlor::Dict& forms) {
  vexlor::Dict resources = mark_resources;
  vexlor::Dict xobjects = forms;
  if (const vexlor::Object* marks_forms = mark_resources.Find("XObject"))
    for (const auto& [name, ref] : std::get<vexlor::Dict>(marks_forms->value()).Entries())
      xobjects.Set(name, ref);
  if (!xobjects.Empty()) resources.Set("XObject", std::move(xobjects));
  return resources;
}

// The sides made the document's pages, in order.
base::Result<void> AddPages(vexlor::Document& doc, const vexlor::Rect& media_box,
                            std::vector<SideDrawing>& sides, const vexlor::Dict& mark_resources) {
  vexlor::Dict tree;
  tree.Set("Type", vexlor::Name{"Pages"});
  tree.Set("Count", 0);
  auto pages = doc.Add(tree);
  if (!pages) return base::Fail(pages.error());
  for (SideDrawing& drawing : sides) {
    auto text = drawing.content.Take();
    if (!text) return base::Fail(text.error());
    auto contents = doc.AddStream({}, *text);
    if (!contents) return base::Fail(contents.error());
    auto resources = doc.Add(SideResources(mark_resources, drawing.forms));
    if (!resources) return base::Fail(resources.error());
    vexlor::Dict page;
    page.Set("Type", vexlor::Name{"Page"});
    page.Set("Parent", *pages);
    page.Set("MediaBox", vexlor::RectArray(media_box));
    page.Set("Resources", *resources);
    page.Set("Contents", *contents);
    auto page_ref = doc.Add(page);
    if (!page_ref) return base::Fail(page_ref.error());
    if (auto appended = doc.AppendToPageTree(*pages, *page_ref); !appended) return appended;
  }
  return doc.UsePageTree(*pages);
}

base::Result<void> CheckInputs(const Plan& plan, std::size_t index,
                               std::span<const vexlor::Document> items,
                               const SheetsOptions& options) {
  if (!(options.sheet.width > 0 && options.sheet.height > 0))
    return base::Fail(fmt::format("gang sheets: a sheet of {:.1f}x{:.1f}mm", options.sheet.width,
                                  options.sheet.height));
  if (index >= plan.layouts.size())
    return base::Fail(
        fmt::format("gang sheets: no layout {} in a plan of {}", index + 1, plan.layouts.size()));
  for (const Placement& placement : plan.layouts[index].placements)
    if (placement.item >= items.size())
      return base::Fail(fmt::format("gang sheets: item {} placed, of {} items given",
                                    placement.item + 1, items.size()));
  return {};
}

// The forms keep what their items' pages use, so the file declares the
// highest version among the items placed when that is above the one it is
// written as (1.5, for its object streams).
base::Result<void> DeclareVersion(vexlor::Document& doc, const Layout& layout,
                                  std::span<const vexlor::Document> items) {
  vexlor::PdfVersion highest{1, 5};
  for (const Placement& placement : layout.placements)
    highest = std::max(highest, items[placement.item].Version());
  if (highest == vexlor::PdfVersion{1, 5}) return {};
  return doc.SetCatalogVersion(highest.Text());
}

}  // namespace

base::Result<vexlor::SharedBytes> WriteLayoutSheets(const Plan& plan, std::size_t index,
                                                    std::span<const vexlor::Document> items,
                                                    const SheetsOptions& options) {
  if (auto checked = CheckInputs(plan, index, items, options); !checked)
    return base::Fail(checked.error());
  const Layout& layout = plan.layouts[index];
  const bool backs = options.duplex == "long" || options.duplex == "short";
  std::vector<SideDrawing> sides(backs ? 2 : 1);
  if (sides.size() == 2) sides[1].side = Side::kBack;
  auto slug = MakeSlugTexts(plan, index, options, sides);
  if (!slug) return base::Fail(slug.error());

  const vexlor::Rect media_box{0, 0, MmToPoints(options.sheet.width),
                               MmToPoints(options.sheet.height)};
  auto doc = vexlor::Document::NewEmpty(media_box.Size());
  if (!doc) return base::Fail(doc.error());
  prepress::MarkResources needed;
  for (std::size_t s = 0; s < sides.size(); ++s) {
    SideDrawing& drawing = sides[s];
    // A back moved by its offset, its copies and marks alike.
    const bool moved = drawing.side == Side::kBack && options.back_offset != api::BackOffset{};
    if (moved)
      drawing.content.Save().Concat({.a = 1,
                                     .d = 1,
                                     .e = MmToPoints(options.back_offset.x),
                                     .f = MmToPoints(options.back_offset.y)});
    if (auto drawn = DrawCopies(*doc, layout, items, options, drawing); !drawn)
      return base::Fail(drawn.error());
    needed |= prepress::DrawMarks(
        LayoutMarks(plan, layout, options, drawing.side, slug->name, slug->details[s]),
        drawing.content);
    if (moved) drawing.content.Restore();
  }
  auto mark_resources = prepress::AddMarkResources(*doc, needed, slug->name);
  if (!mark_resources) return base::Fail(mark_resources.error());
  if (auto added = AddPages(*doc, media_box, sides, *mark_resources); !added)
    return base::Fail(added.error());
  if (auto declared = DeclareVersion(*doc, layout, items); !declared)
    return base::Fail(declared.error());
  return doc->WriteToMemory();
}

}  // namespace imposer::gang

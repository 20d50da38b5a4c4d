#include "pdf/booklet/booklet.hpp"

#include <fmt/format.h>

#include <map>
#include <string>

#include "pdf/booklet/tile_content.hpp"
#include "pdf/booklet/transform.hpp"
#include "pdf/vexlor/content_stream.hpp"
#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/object.hpp"

namespace imposer::booklet {

namespace {

// What one sheet side collects until it becomes a page: its content and the
// forms it draws, by resource name.
struct SheetSide {
  vexlor::ContentWriter content;
  vexlor::Dict forms;
};

// Forms already made in this run, by page number, with the box each shows.
// Pages that draw alike (vexlor::Page::DrawingKey) share one form.
struct PlacedPages {
  struct Form {
    vexlor::ObjRef ref;
    vexlor::Rect box;
  };
  std::map<int, Form> forms;
  std::map<std::string, Form> drawings;
};

bool IsQuarterTurn(int rotation) {
  return rotation == 90 || rotation == -90 || rotation == 270 || rotation == -270;
}

// The entries that make a stream a form XObject showing `box`, its lower-left
// corner moved to the origin.
vexlor::Dict FormEntries(vexlor::ObjRef resources, const vexlor::Rect& box) {
  vexlor::Dict form;
  form.Set("Type", vexlor::Name{"XObject"});
  form.Set("Subtype", vexlor::Name{"Form"});
  form.Set("BBox", vexlor::RectArray(box));
  form.Set("Matrix", vexlor::RealArray({1, 0, 0, 1, -box.llx, -box.lly}));
  form.Set("Resources", resources);
  return form;
}

// An unturned page whose content is one stream: a copy of that stream, its
// bytes as they are encoded, becomes the form instead of the content decoded
// and compressed again. None when the content is not one stream.
base::Result<std::optional<vexlor::ObjRef>> StreamAsForm(vexlor::Document& document,
                                                         const vexlor::Page& page,
                                                         vexlor::ObjRef resources,
                                                         const vexlor::Rect& box) {
  auto stream = vexlor::SingleContentStream(page);
  if (!stream) return base::Fail(stream.error());
  if (!*stream) return std::nullopt;
  auto copy = document.CopyStream(**stream, FormEntries(resources, box));
  if (!copy) return base::Fail(copy.error());
  return *copy;
}

// The form that shows `page`, with the box it shows; none when the page has no content.
base::Result<std::optional<PlacedPages::Form>> PageForm(vexlor::Document& document,
                                                        const vexlor::Page& page) {
  auto content = page.DecodedContent();
  if (!content) {
    if (base::Is(content.error(), vexlor::ErrPageWithoutContent())) return std::nullopt;
    return base::Fail(content.error());
  }
  auto resources = document.CopyEffectiveResources(page.Number());
  if (!resources) return base::Fail(resources.error());
  const vexlor::PageGeometry& geometry = page.Geometry();
  vexlor::Rect box = geometry.crop_box;  // the media box when the page has no crop box
  if (geometry.rotation == 0) {
    auto form = StreamAsForm(document, page, *resources, box);
    if (!form) return base::Fail(form.error());
    if (*form) return PlacedPages::Form{**form, box};
  } else {
    if (IsQuarterTurn(geometry.rotation))
      box = {box.llx, box.lly, box.llx + box.Height(), box.lly + box.Width()};
    auto turn = ContentBytesForPageRotation(geometry.rotation, box.Width(), box.Height());
    if (!turn) return base::Fail(turn.error());
    content->insert(0, *turn);
  }
  auto made = document.AddStream(FormEntries(*resources, box), *content);
  if (!made) return base::Fail(made.error());
  return PlacedPages::Form{*made, box};
}

// Places page `number` into `cell` of the side, turned by a further half turn
// when `rotate`. A page without content leaves the cell empty.
base::Result<void> PlacePage(vexlor::Document& document, int number, SheetSide& side,
                             PlacedPages& placed, const vexlor::Rect& cell, const CellStyle& style,
                             bool rotate) {
  const std::string name = fmt::format("Fm{}", number);
  auto known = placed.forms.find(number);
  if (known == placed.forms.end()) {
    // The page with the boxes and rotation it has or inherits.
    auto page = document.PageAt(number);
    if (!page) return base::Fail(page.error());
    auto drawing = page->DrawingKey();
    if (!drawing) return base::Fail(drawing.error());
    auto alike = placed.drawings.find(*drawing);
    if (alike == placed.drawings.end()) {
      auto form = PageForm(document, *page);
      if (!form) return base::Fail(form.error());
      if (!*form) return {};  // a page without content leaves its cell empty
      alike = placed.drawings.emplace(std::move(*drawing), **form).first;
    }
    known = placed.forms.emplace(number, alike->second).first;
  }
  if (!side.forms.Find(name)) side.forms.Set(name, known->second.ref);
  DrawPageInCell(side.content, known->second.box, cell, name, style, rotate);
  return {};
}

// Closes a sheet side: its resources, its content and the page that shows them.
base::Result<void> CloseSide(vexlor::Document& document, const vexlor::Rect& media_box,
                             SheetSide& side, vexlor::ObjRef pages) {
  vexlor::Dict resources;
  resources.Set("XObject", std::move(side.forms));
  auto resources_ref = document.Add(resources);
  if (!resources_ref) return base::Fail(resources_ref.error());
  auto content = side.content.Take();
  if (!content) return base::Fail(content.error());
  auto content_ref = document.AddStream({}, *content);
  if (!content_ref) return base::Fail(content_ref.error());
  vexlor::Dict page;
  page.Set("Type", vexlor::Name{"Page"});
  page.Set("Parent", pages);
  page.Set("MediaBox", vexlor::RectArray(media_box));
  page.Set("Resources", *resources_ref);
  page.Set("Contents", *content_ref);
  auto page_ref = document.Add(page);
  if (!page_ref) return base::Fail(page_ref.error());
  side = SheetSide{};
  return document.AppendToPageTree(pages, *page_ref);
}

// Walks the slots, filling cell after cell and closing a side every C slots.
base::Result<void> FillSides(vexlor::Document& document, const vexlor::Rect& media_box,
                             const std::vector<vexlor::Rect>& cells, std::span<const Slot> slots,
                             const CellStyle& style, vexlor::ObjRef pages) {
  SheetSide side;
  PlacedPages placed;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i > 0 && i % cells.size() == 0)
      if (auto done = CloseSide(document, media_box, side, pages); !done) return done;
    const Slot& slot = slots[i];
    const vexlor::Rect& cell = cells[i % cells.size()];
    if (slot.blank) {
      if (style.background) FillRect(side.content, cell, style.background->ToRgb());
      continue;
    }
    if (auto done = PlacePage(document, slot.number, side, placed, cell, style, slot.rotate); !done)
      return done;
  }
  return CloseSide(document, media_box, side, pages);
}

// Catalog entries that address pages of the old tree (destinations, outlines,
// labels by page index, structure and form fields tied to old pages). They
// mean nothing on sheet sides, and a reference to an old page would keep the
// whole old tree, content and all, in the written file.
constexpr const char* kOldPageNavigation[] = {"OpenAction", "Outlines",       "Dests",   "Names",
                                              "PageLabels", "StructTreeRoot", "AcroForm"};

base::Result<void> DropOldPageNavigation(vexlor::Document& document) {
  auto catalog = document.CatalogRef();
  if (!catalog) return base::Fail(catalog.error());
  for (const char* key : kOldPageNavigation)
    if (auto done = document.SetEntry(*catalog, key, vexlor::Object{}); !done) return done;
  return {};
}

}  // namespace

base::Result<void> ImposePages(vexlor::Document& document, const vexlor::Dim& side,
                               const Grid& grid, std::span<const Slot> slots,
                               const CellStyle& style) {
  const std::vector<vexlor::Rect> cells = RectsForGrid(side, grid);
  if (cells.empty())
    return base::Fail(fmt::format("booklet: no cells for grid {}x{}", grid.cols, grid.rows));
  const vexlor::Rect media_box{0, 0, side.width, side.height};
  vexlor::Dict pages;
  pages.Set("Type", vexlor::Name{"Pages"});
  pages.Set("Count", 0);
  pages.Set("MediaBox", vexlor::RectArray(media_box));
  auto pages_ref = document.Add(pages);
  if (!pages_ref) return base::Fail(pages_ref.error());
  if (auto done = FillSides(document, media_box, cells, slots, style, *pages_ref); !done)
    return done;
  // The new tree is shown last, so that any failure leaves the old pages shown.
  if (auto done = DropOldPageNavigation(document); !done) return done;
  return document.UsePageTree(*pages_ref);
}

}  // namespace imposer::booklet

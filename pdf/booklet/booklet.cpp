#include "pdf/booklet/booklet.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "pdf/booklet/tile_content.hpp"
#include "pdf/booklet/transform.hpp"
#include "pdf/vexlor/content_stream.hpp"
#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/object.hpp"
#include "pdf/vexlor/print_boxes.hpp"

namespace imposer::booklet {

namespace {

// What one sheet side collects until it becomes a page: its content and the
// forms it draws, by resource name.
struct SheetSide {
  vexlor::ContentWriter content;
  vexlor::Dict forms;
};

// Forms already made in this run, by page number, with the box each places
// in its cell. Pages that draw alike (vexlor::Page::DrawingKey) share one form.
struct PlacedPages {
  struct Form {
    vexlor::ObjRef ref;
    vexlor::Rect box;
    bool beyond_box = false;  // the form shows artwork around `box` (its bleed)
  };
  std::map<int, Form> forms;
  std::map<std::string, Form> drawings;
};

bool IsQuarterTurn(int rotation) {
  return rotation == 90 || rotation == -90 || rotation == 270 || rotation == -270;
}

// Which boxes of a page the engine reads: the crop box, shown and placed
// whole, or the trim box placed with the artwork up to the bleed box around it.
enum class PlaceBy { kCropBox, kTrimBox };

// What a form of a page shows and which part of that is placed in the cell.
struct FormBoxes {
  vexlor::Rect shown;
  vexlor::Rect placed;
};

// The entries that make a stream a form XObject showing `boxes.shown`, the
// lower-left corner of `boxes.placed` moved to the origin.
vexlor::Dict FormEntries(vexlor::ObjRef resources, const FormBoxes& boxes) {
  vexlor::Dict form;
  form.Set("Type", vexlor::Name{"XObject"});
  form.Set("Subtype", vexlor::Name{"Form"});
  form.Set("BBox", vexlor::RectArray(boxes.shown));
  form.Set("Matrix", vexlor::RealArray({1, 0, 0, 1, -boxes.placed.llx, -boxes.placed.lly}));
  form.Set("Resources", resources);
  return form;
}

// `rect` moved by the matrix [a b c d e f]: the box around its corners.
vexlor::Rect Transformed(const vexlor::Rect& rect, const vexlor::Matrix& m) {
  const double xs[] = {rect.llx, rect.urx}, ys[] = {rect.lly, rect.ury};
  vexlor::Rect out{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (double x : xs)
    for (double y : ys) {
      const double tx = m.a * x + m.c * y + m.e, ty = m.b * x + m.d * y + m.f;
      out = {std::min(out.llx, tx), std::min(out.lly, ty), std::max(out.urx, tx),
             std::max(out.ury, ty)};
    }
  return out;
}

// The boxes a form of `page` uses, in the space of its (turned) content:
// by crop box, `crop` both; by trim box, the page's bleed and trim boxes
// moved as `turn` moves its content, when it has either of them.
FormBoxes BoxesOf(const vexlor::Page& page, const vexlor::Rect& crop, PlaceBy by,
                  const vexlor::Matrix& turn) {
  if (by == PlaceBy::kCropBox) return {crop, crop};
  const vexlor::PrintBoxes boxes = vexlor::ReadPrintBoxes(page);
  if (!boxes.given) return {crop, crop};
  return {Transformed(boxes.bleed, turn), Transformed(boxes.trim, turn)};
}

// The form that shows `page`, with the box it places; none when the page has no content.
base::Result<std::optional<PlacedPages::Form>> PageForm(vexlor::Document& document,
                                                        const vexlor::Page& page, PlaceBy by) {
  const vexlor::PageGeometry& geometry = page.Geometry();
  // An unturned page whose content is one stream: that stream, its bytes as
  // they are encoded, becomes the form instead of the content decoded and
  // compressed again; it is decoded only to be checked. The page it drew is
  // replaced by the sides.
  std::optional<vexlor::ObjRef> single_stream;
  if (geometry.rotation == 0) {
    auto stream = vexlor::SingleContentStream(page);
    if (!stream) return base::Fail(stream.error());
    single_stream = *stream;
  }
  base::Result<std::string> content = std::string();
  if (!single_stream) {
    content = page.DecodedContent();
  } else if (auto checked = page.CheckContent(); !checked) {
    content = base::Fail(checked.error());
  }
  if (!content) {
    if (base::Is(content.error(), vexlor::ErrPageWithoutContent())) return std::nullopt;
    return base::Fail(content.error());
  }
  auto resources = document.CopyEffectiveResources(page);
  if (!resources) return base::Fail(resources.error());
  vexlor::Rect box = geometry.crop_box;  // the media box when the page has no crop box
  if (single_stream) {
    const FormBoxes boxes = BoxesOf(page, box, by, {});
    auto form = document.TakeStream(*single_stream, FormEntries(*resources, boxes));
    if (!form) return base::Fail(form.error());
    return PlacedPages::Form{*form, boxes.placed, boxes.shown != boxes.placed};
  }
  if (geometry.rotation != 0 && IsQuarterTurn(geometry.rotation))
    box = {box.llx, box.lly, box.llx + box.Height(), box.lly + box.Width()};
  const Matrix3 turn = PageRotationMatrix(geometry.rotation, box.Width(), box.Height());
  const FormBoxes boxes = BoxesOf(page, box, by, CmOperands(turn));
  if (geometry.rotation != 0) {
    auto text = ContentBytesForPageRotation(geometry.rotation, box.Width(), box.Height());
    if (!text) return base::Fail(text.error());
    content->insert(0, *text);
  }
  auto made = document.AddStream(FormEntries(*resources, boxes), *content);
  if (!made) return base::Fail(made.error());
  return PlacedPages::Form{*made, boxes.placed, boxes.shown != boxes.placed};
}

// How the pages of one run are placed: by which box, and each slot's move
// (none when empty).
struct Placement {
  PlaceBy by = PlaceBy::kCropBox;
  std::span<const Offset> shifts;
};

// Places page `number` into `cell` of the side, turned by a further half turn
// when `rotate` and moved by `shift`; what it shows beyond its placed box is
// cut at the cell's clip. A page without content leaves the cell empty.
base::Result<void> PlacePage(vexlor::Document& document, int number, SheetSide& side,
                             PlacedPages& placed, const CellBoxes& cell, const Placement& placement,
                             bool rotate, Offset shift) {
  const std::string name = fmt::format("Fm{}", number);
  auto known = placed.forms.find(number);
  if (known == placed.forms.end()) {
    // The page with the boxes and rotation it has or inherits.
    auto page = document.PageAt(number);
    if (!page) return base::Fail(page.error());
    auto drawing = page->DrawingKey();
    if (!drawing) return base::Fail(drawing.error());
    // Pages that draw alike may still be cut differently.
    if (placement.by == PlaceBy::kTrimBox) {
      const vexlor::PrintBoxes boxes = vexlor::ReadPrintBoxes(*page);
      *drawing += fmt::format(" trim {} {} {} {} bleed {} {} {} {}", boxes.trim.llx, boxes.trim.lly,
                              boxes.trim.urx, boxes.trim.ury, boxes.bleed.llx, boxes.bleed.lly,
                              boxes.bleed.urx, boxes.bleed.ury);
    }
    auto alike = placed.drawings.find(*drawing);
    if (alike == placed.drawings.end()) {
      auto form = PageForm(document, *page, placement.by);
      if (!form) return base::Fail(form.error());
      if (!*form) return {};  // a page without content leaves its cell empty
      alike = placed.drawings.emplace(std::move(*drawing), **form).first;
    }
    known = placed.forms.emplace(number, alike->second).first;
  }
  if (!side.forms.Find(name)) side.forms.Set(name, known->second.ref);
  // A form drawn unmoved within its box stays inside the cell: no clip needed.
  Trimming trimming{.shift = shift};
  if (known->second.beyond_box || shift != Offset{}) trimming.clip = cell.clip;
  DrawPageInCell(side.content, known->second.box, cell.trim, name, rotate, trimming);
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
                             std::span<const CellBoxes> cells, std::span<const Slot> slots,
                             const Placement& placement, vexlor::ObjRef pages) {
  SheetSide side;
  PlacedPages placed;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i > 0 && i % cells.size() == 0)
      if (auto done = CloseSide(document, media_box, side, pages); !done) return done;
    const Slot& slot = slots[i];
    const CellBoxes& cell = cells[i % cells.size()];
    if (slot.blank) continue;
    const Offset shift = i < placement.shifts.size() ? placement.shifts[i] : Offset{};
    if (auto done =
            PlacePage(document, slot.number, side, placed, cell, placement, slot.rotate, shift);
        !done)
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

// Replaces the page tree by the sides that `slots` fill, as ImposePages says.
base::Result<void> MakeSides(vexlor::Document& document, const vexlor::Dim& side,
                             std::span<const CellBoxes> cells, std::span<const Slot> slots,
                             const Placement& placement) {
  const vexlor::Rect media_box{0, 0, side.width, side.height};
  vexlor::Dict pages;
  pages.Set("Type", vexlor::Name{"Pages"});
  pages.Set("Count", 0);
  pages.Set("MediaBox", vexlor::RectArray(media_box));
  auto pages_ref = document.Add(pages);
  if (!pages_ref) return base::Fail(pages_ref.error());
  if (auto done = FillSides(document, media_box, cells, slots, placement, *pages_ref); !done)
    return done;
  // The new tree is shown last, so that any failure leaves the old pages shown.
  if (auto done = DropOldPageNavigation(document); !done) return done;
  return document.UsePageTree(*pages_ref);
}

}  // namespace

base::Result<void> ImposePages(vexlor::Document& document, const vexlor::Dim& side,
                               const Grid& grid, std::span<const Slot> slots) {
  std::vector<CellBoxes> cells;
  for (const vexlor::Rect& cell : RectsForGrid(side, grid)) cells.push_back({cell, cell});
  if (cells.empty())
    return base::Fail(fmt::format("booklet: no cells for grid {}x{}", grid.cols, grid.rows));
  return MakeSides(document, side, cells, slots, {});
}

base::Result<void> ImposeTrimmedPages(vexlor::Document& document, const vexlor::Dim& side,
                                      std::span<const CellBoxes> cells, std::span<const Slot> slots,
                                      std::span<const Offset> shifts) {
  if (cells.empty()) return base::Fail("booklet: no cells for the side");
  if (!shifts.empty() && shifts.size() != slots.size())
    return base::Fail(fmt::format("booklet: {} shifts for {} slots", shifts.size(), slots.size()));
  return MakeSides(document, side, cells, slots, {.by = PlaceBy::kTrimBox, .shifts = shifts});
}

}  // namespace imposer::booklet

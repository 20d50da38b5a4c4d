#include "pdf/booklet/booklet.hpp"

#include <fmt/format.h>

#include "pdf/booklet/booklet_ordering.hpp"
#include "pdf/booklet/tile_content.hpp"
#include "pdf/booklet/transform.hpp"
#include "pdf/vexlor/content_stream.hpp"
#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/paper_sizes.hpp"

namespace imposer::booklet {

namespace {

bool isQuarterTurn(int rotation) {
  return rotation == 90 || rotation == -90 || rotation == 270 || rotation == -270;
}

// The entries that make a stream a form XObject showing `box`, its lower-left
// corner moved to the origin.
vexlor::Dict formEntries(vexlor::ObjRef resources, const vexlor::Rect& box) {
  vexlor::Dict form;
  form.Set("Type", vexlor::Name{"XObject"});
  form.Set("Subtype", vexlor::Name{"Form"});
  form.Set("BBox", vexlor::RectArray(box));
  form.Set("Matrix", vexlor::RealArray({1, 0, 0, 1, -box.llx, -box.lly}));
  form.Set("Resources", resources);
  return form;
}

// A new form XObject showing `content` over `box`.
base::Result<vexlor::ObjRef> createNUpFormForPDF(vexlor::Document& document,
                                                 vexlor::ObjRef resources, std::string_view content,
                                                 const vexlor::Rect& box) {
  return document.AddStream(formEntries(resources, box), content);
}

// An unturned page whose content is one stream: a copy of that stream, its
// bytes as they are encoded, becomes the form instead of the content decoded
// and compressed again. None when the content is not one stream.
base::Result<std::optional<vexlor::ObjRef>> streamAsForm(vexlor::Document& document,
                                                         const vexlor::Page& page,
                                                         vexlor::ObjRef resources,
                                                         const vexlor::Rect& box) {
  auto stream = vexlor::SingleContentStream(page);
  if (!stream) return base::fail(stream.error());
  if (!*stream) return std::nullopt;
  auto copy = document.CopyStream(**stream, formEntries(resources, box));
  if (!copy) return base::fail(copy.error());
  return *copy;
}

// The form that shows `page`, with the box it shows; none when the page has no content.
base::Result<std::optional<PlacedPages::Form>> createPageForm(vexlor::Document& document,
                                                              const vexlor::Page& page) {
  auto content = page.DecodedContent();
  if (!content) {
    if (base::is(content.error(), vexlor::ErrPageWithoutContent())) return std::nullopt;
    return base::fail(content.error());
  }
  auto resources = document.CopyEffectiveResources(page.Number());
  if (!resources) return base::fail(resources.error());
  const vexlor::PageGeometry& geometry = page.Geometry();
  vexlor::Rect box = geometry.crop_box;  // the media box when the page has no crop box
  if (geometry.rotation == 0) {
    auto form = streamAsForm(document, page, *resources, box);
    if (!form) return base::fail(form.error());
    if (*form) return PlacedPages::Form{**form, box};
  } else {
    if (isQuarterTurn(geometry.rotation))
      box = {box.llx, box.lly, box.llx + box.Height(), box.lly + box.Width()};
    auto turn = ContentBytesForPageRotation(geometry.rotation, box.Width(), box.Height());
    if (!turn) return base::fail(turn.error());
    content->insert(0, *turn);
  }
  auto made = createNUpFormForPDF(document, *resources, *content, box);
  if (!made) return base::fail(made.error());
  return PlacedPages::Form{*made, box};
}

// Closes a sheet side: its resources, its content and the page that shows them.
base::Result<void> wrapUpPage(vexlor::Document& document, const NUp& nup, SheetSide& side,
                              vexlor::ObjRef pages) {
  vexlor::Dict resources;
  resources.Set("XObject", std::move(side.forms));
  auto resourcesRef = document.Add(resources);
  if (!resourcesRef) return base::fail(resourcesRef.error());
  auto content = side.content.Take();
  if (!content) return base::fail(content.error());
  auto contentRef = document.AddStream({}, *content);
  if (!contentRef) return base::fail(contentRef.error());
  vexlor::Dict page;
  page.Set("Type", vexlor::Name{"Page"});
  page.Set("Parent", pages);
  page.Set("MediaBox", vexlor::RectArray({0, 0, nup.PageDim->width, nup.PageDim->height}));
  page.Set("Resources", *resourcesRef);
  page.Set("Contents", *contentRef);
  auto pageRef = document.Add(page);
  if (!pageRef) return base::fail(pageRef.error());
  side = SheetSide{};
  return document.AppendToPageTree(pages, *pageRef);
}

// Walks the slots, filling cell after cell and closing a side every C slots.
base::Result<void> bookletPages(vexlor::Document& document, const PageSelection& selected,
                                const NUp& nup, const OrderingFunc& ordering,
                                vexlor::ObjRef pages) {
  const std::vector<vexlor::Rect> cells = RectsForGrid(nup);
  if (cells.empty())
    return base::fail(fmt::format("booklet: no cells for grid {}x{} in order {}", nup.Grid.width,
                                  nup.Grid.height, nup.Orient));
  auto slots = GetBookletOrdering(selected, nup, ordering);
  if (!slots) return base::fail(slots.error());

  SheetSide side;
  PlacedPages placed;
  for (std::size_t i = 0; i < slots->size(); ++i) {
    if (i > 0 && i % cells.size() == 0)
      if (auto done = wrapUpPage(document, nup, side, pages); !done) return done;
    const BookletPage& slot = (*slots)[i];
    const vexlor::Rect& cell = cells[i % cells.size()];
    if (slot.IsBlank) {
      if (nup.BgColor) FillRect(side.content, cell, nup.BgColor->ToRgb());
      continue;
    }
    if (auto done =
            NUpTilePDFBytesForPDF(document, slot.Number, side, placed, cell, nup, slot.Rotate);
        !done)
      return done;
  }
  return wrapUpPage(document, nup, side, pages);
}

// Catalog entries that address pages of the old tree (destinations, outlines,
// labels by page index, structure and form fields tied to old pages). They
// mean nothing on sheet sides, and a reference to an old page would keep the
// whole old tree, content and all, in the written file.
constexpr const char* kOldPageNavigation[] = {"OpenAction", "Outlines",       "Dests",   "Names",
                                              "PageLabels", "StructTreeRoot", "AcroForm"};

base::Result<void> dropOldPageNavigation(vexlor::Document& document) {
  auto catalog = document.CatalogRef();
  if (!catalog) return base::fail(catalog.error());
  for (const char* key : kOldPageNavigation)
    if (auto done = document.SetEntry(*catalog, key, vexlor::Object{}); !done) return done;
  return {};
}

}  // namespace

base::Result<void> NUpTilePDFBytesForPDF(vexlor::Document& document, int number, SheetSide& side,
                                         PlacedPages& placed, const vexlor::Rect& cell,
                                         const NUp& nup, bool rotate) {
  const std::string name = fmt::format("Fm{}", number);
  auto known = placed.forms.find(number);
  if (known == placed.forms.end()) {
    // The page with the boxes and rotation it has or inherits.
    auto page = document.PageAt(number);
    if (!page) return base::fail(page.error());
    auto drawing = page->DrawingKey();
    if (!drawing) return base::fail(drawing.error());
    auto alike = placed.drawings.find(*drawing);
    if (alike == placed.drawings.end()) {
      auto form = createPageForm(document, *page);
      if (!form) return base::fail(form.error());
      if (!*form) return {};  // a page without content leaves its cell empty
      alike = placed.drawings.emplace(std::move(*drawing), **form).first;
    }
    known = placed.forms.emplace(number, alike->second).first;
  }
  if (!side.forms.Find(name)) side.forms.Set(name, known->second.ref);
  NUpTilePDFBytes(side.content, known->second.box, cell, name, nup, rotate);
  return {};
}

base::Result<void> BookletFromPdfWithOrdering(vexlor::Document& document,
                                              const PageSelection& selected, NUp nup,
                                              const OrderingFunc& ordering) {
  if (!nup.PageDim) {
    const auto paper = vexlor::LookupPaperSize(nup.PageSize);
    if (!paper) return base::fail(fmt::format("booklet: unknown paper size \"{}\"", nup.PageSize));
    nup.PageDim = *paper;
  }
  const vexlor::Rect mediaBox{0, 0, nup.PageDim->width, nup.PageDim->height};
  vexlor::Dict pages;
  pages.Set("Type", vexlor::Name{"Pages"});
  pages.Set("Count", 0);
  pages.Set("MediaBox", vexlor::RectArray(mediaBox));
  auto pagesRef = document.Add(pages);
  if (!pagesRef) return base::fail(pagesRef.error());
  nup.PageDim = mediaBox.Size();
  if (auto done = bookletPages(document, selected, nup, ordering, *pagesRef); !done) return done;
  // The new tree is shown last, so that any failure leaves the old pages shown.
  if (auto done = dropOldPageNavigation(document); !done) return done;
  return document.UsePageTree(*pagesRef);
}

}  // namespace imposer::booklet

/*
 * Draws stamps onto document pages; a stamp is either an imported page or form, or a line of text
 * in a standard font. AddStamps validates every stamp first. It then builds one SharedObjects, so
 * fonts, content streams and resource ordinals are shared across pages. For each page it adds
 * resources, puts a saved state before the existing content and appends the placed drawings after
 * it. DrawOverPages appends caller-given operators and resources in the same way.
 * InlineStreamLengths replaces indirect integer stream lengths with direct ones.
 */
#include "pdf/vexlor/stamp.hpp"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/internal/qpdf_access.hpp"
#include "pdf/vexlor/internal/qpdf_guard.hpp"
#include "pdf/vexlor/standard_font.hpp"

namespace imposer::vexlor {
namespace {

// What a stamp draws, in its own space: the box [left, left + width] x
// [bottom, bottom + height] that is scaled and anchored, and the operators
// that draw it.
struct Drawing {
  double width = 0;
  double height = 0;
  double left = 0;
  double bottom = 0;
  std::string operators;
};

// Checks a stamp before any page is changed. A page stamp needs its own form, or a source below
// PDF 2.0 with the page in range. A text stamp needs a known font, text whose width TextWidth can
// compute, and a render mode from 0 to 7.
base::Result<void> CheckStamp(const Stamp& stamp) {
  if (const auto* page = std::get_if<PageStamp>(&stamp.content)) {
    if (page->own_form) return {};
    if (!page->source) return base::Fail("vexlor: page stamp without a source document");
    if (page->source->Version() >= PdfVersion{2, 0}) return base::Fail(ErrPdfV2Unsupported());
    if (page->page < 1 || page->page > page->source->PageCount())
      return base::Fail(fmt::format("vexlor: stamp page {} out of range (source has {} pages)",
                                    page->page, page->source->PageCount()));
    return {};
  }
  const auto& text = std::get<TextStamp>(stamp.content);
  auto font = FindStandardFont(text.font);
  if (!font) return base::Fail(font.error());
  if (auto width = TextWidth(*font, text.text, text.font_size); !width)
    return base::Fail(width.error());
  if (text.render_mode < 0 || text.render_mode > 7)
    return base::Fail(fmt::format("vexlor: text render mode {} outside 0 to 7", text.render_mode));
  return {};
}

// Rejects page numbers outside 1 to the page count and any invalid stamp, returning the first
// failure found.
base::Result<void> CheckAll(const Document& doc, const StampsByPage& stamps) {
  const int page_count = doc.PageCount();
  for (const auto& [number, list] : stamps) {
    if (number < 1 || number > page_count)
      return base::Fail(
          fmt::format("vexlor: page {} out of range (document has {} pages)", number, page_count));
    for (const Stamp& stamp : list)
      if (auto checked = CheckStamp(stamp); !checked) return checked;
  }
  return {};
}

// A resource name in `dict` for `object`, the `ordinal`-th object stamped:
// its own name when free or already naming that object, else the first free
// numbered variant. Not the object number: that depends on whether the
// document was built in memory or read from a file, and the bytes must not.
std::string ResourceName(QPDFObjectHandle dict, std::string_view prefix, int ordinal,
                         QPDFObjectHandle object) {
  // For example, prefix VxF with ordinal 2 tries /VxF2, then /VxF2_1, /VxF2_2 and so on, until a
  // key is free or already holds this object.
  const std::string base = fmt::format("/{}{}", prefix, ordinal);
  for (int attempt = 0;; ++attempt) {
    const std::string name = attempt == 0 ? base : fmt::format("{}_{}", base, attempt);
    QPDFObjectHandle present = dict.getKey(name);
    if (present.isNull()) {
      dict.replaceKey(name, object);
      return name.substr(1);
    }
    // Reuses a key that already refers to this same indirect object, so stamping one object twice
    // on a page adds no second entry.
    if (present.isIndirect() && present.getObjGen() == object.getObjGen()) return name.substr(1);
  }
}

// The page's own resources dictionary, made from the inherited one when the
// page has none, and its sub-dictionary `key`.
QPDFObjectHandle ResourceCategory(QPDFObjectHandle page, const std::string& key) {
  QPDFObjectHandle resources = page.getKey("/Resources");
  // If /Resources is missing, not a dictionary, or IsPageTreeObject holds for it, the effective
  // resources are copied with shallowCopy and set on the page.
  if (!resources.isDictionary() || IsPageTreeObject(resources)) {
    QPDFObjectHandle inherited = EffectiveResources(page);
    resources =
        inherited.isDictionary() ? inherited.shallowCopy() : QPDFObjectHandle::newDictionary();
    page.replaceKey("/Resources", resources);
  }
  QPDFObjectHandle category = resources.getKey(key);
  // A missing or non-dictionary category is replaced by a fresh, empty dictionary.
  if (!category.isDictionary()) {
    category = QPDFObjectHandle::newDictionary();
    resources.replaceKey(key, category);
  }
  return category;
}

// Objects made once per document and shared by every stamp.
class SharedObjects {
 public:
  SharedObjects(Document& doc) : doc_(doc), qpdf_(internal::Access::Qpdf(doc)) {}

  QPDFObjectHandle Font(const StandardFont& font) {
    // One indirect font dictionary per base font name, shared by every page that uses it.
    auto& found = fonts_[std::string(font.base_font)];
    if (found.isInitialized()) return found;
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    dict.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + std::string(font.base_font)));
    dict.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    return found = qpdf_.makeIndirectObject(dict);
  }

  // "q", put before a stamped page's own content.
  QPDFObjectHandle SaveState() { return Content("q\n"); }

  // A content stream holding `text`, made once: pages stamped alike share it,
  // so that they still draw alike afterwards and a form made of one serves all.
  QPDFObjectHandle Content(const std::string& text) {
    auto& found = contents_[text];
    if (!found.isInitialized()) found = NewFlateStream(qpdf_, text);
    return found;
  }

  // The order in which `object` was first stamped here, from 1.
  int Ordinal(const QPDFObjectHandle& object) {
    // try_emplace keeps the first ordinal: the first object seen gets 1, the next distinct one
    // gets 2, and repeats return their existing number.
    return ordinals_.try_emplace(object.getObjGen(), static_cast<int>(ordinals_.size()) + 1)
        .first->second;
  }

  Document& doc() { return doc_; }
  QPDF& qpdf() { return qpdf_; }

 private:
  Document& doc_;
  QPDF& qpdf_;
  std::map<std::string, QPDFObjectHandle> fonts_;
  std::map<std::string, QPDFObjectHandle> contents_;
  std::map<QPDFObjGen, int> ordinals_;
};

base::Result<Drawing> PageDrawing(SharedObjects& shared, QPDFObjectHandle page,
                                  const PageStamp& stamp) {
  // With by_trim, the source page is imported by its bleed box area; otherwise by its crop box.
  auto form = stamp.own_form ? base::Result<PlacedForm>(*stamp.own_form)
                             : shared.doc().ImportPageAsForm(
                                   *stamp.source, stamp.page,
                                   stamp.by_trim ? FormArea::kBleedBox : FormArea::kCropBox);
  if (!form) return base::Fail(form.error());
  const QPDFObjectHandle object = internal::Resolve(shared.qpdf(), form->ref);
  // Registers the form under this page's /XObject and names it from the form's document-wide
  // ordinal.
  const std::string name =
      ResourceName(ResourceCategory(page, "/XObject"), "VxF", shared.Ordinal(object), object);
  ContentWriter ops;
  ops.DrawXObject(name);
  auto operators = ops.Take();
  if (!operators) return base::Fail(operators.error());
  return Drawing{.width = form->placed.Width(),
                 .height = form->placed.Height(),
                 .left = form->placed.llx,
                 .bottom = form->placed.lly,
                 .operators = std::move(*operators)};
}

base::Result<Drawing> TextDrawing(SharedObjects& shared, QPDFObjectHandle page,
                                  const TextStamp& stamp) {
  // Not checked here, because CheckStamp already required FindStandardFont to succeed for this
  // font.
  const StandardFont font = *FindStandardFont(stamp.font);
  const QPDFObjectHandle font_object = shared.Font(font);
  const std::string name = ResourceName(ResourceCategory(page, "/Font"), "VxT",
                                        shared.Ordinal(font_object), font_object);
  ContentWriter ops;
  // Emits BT, then /name size Tf, the colours, the render mode with Tr, the string with Tj, and
  // ET.
  ops.Op("BT").Name(name).Number(stamp.font_size, kCoordinateDecimals).Op("Tf");
  ops.FillColour(stamp.fill).StrokeColour(stamp.stroke);
  ops.Number(stamp.render_mode, 0).Op("Tr");
  ops.String(stamp.text).Op("Tj").Op("ET");
  auto operators = ops.Take();
  if (!operators) return base::Fail(operators.error());
  // Font metrics are per 1000 units of text space. For example, ascender 718 and descender -207 at
  // size 10 give height 9.25 and bottom -2.07; left stays 0.
  return Drawing{.width = *TextWidth(font, stamp.text, stamp.font_size),
                 .height = (font.ascender - font.descender) * stamp.font_size / 1000,
                 .bottom = font.descender * stamp.font_size / 1000,
                 .operators = std::move(*operators)};
}

// The matrix that scales the drawing's box and puts its centre where the
// anchor says on `page_box`.
Matrix Placement(const Stamp& stamp, const Drawing& drawing, const Rect& page_box) {
  const double w = drawing.width;
  const double h = drawing.height;
  const double page_w = page_box.Width();
  const double page_h = page_box.Height();
  // The factor is used as given when absolute; otherwise it is relative to fitting the page box.
  double sx = stamp.scale.factor;
  if (stamp.anchor == Anchor::Full) {
    // Full stretches each axis on its own to fill the page box; a zero-sized side keeps scale 1.
    sx = w > 0 ? page_w / w : 1;
  } else if (!stamp.scale.absolute) {
    // A relative scale fits the drawing's wider side. For example, a 200 x 100 drawing on a
    // 600-wide page with factor 0.5 gives 0.5 * 600 / 200 = 1.5.
    sx *= w / h >= 1 ? page_w / w : page_h / h;
  }
  // Outside Full, the scale is the same on both axes.
  const double sy = stamp.anchor == Anchor::Full ? (h > 0 ? page_h / h : 1) : sx;
  // abs keeps the placed size positive even when a scale factor is negative.
  const double placed_w = std::abs(sx * w);
  const double placed_h = std::abs(sy * h);

  // Centred by default; the switches below move only the axes the anchor pins.
  double cx = page_box.llx + page_w / 2;
  double cy = page_box.lly + page_h / 2;
  switch (stamp.anchor) {
    case Anchor::TopLeft:
    case Anchor::Left:
    case Anchor::BottomLeft:
      // Left-hand anchors put the placed box's left edge on the page box's left edge.
      cx = page_box.llx + placed_w / 2;
      break;
    case Anchor::TopRight:
    case Anchor::Right:
    case Anchor::BottomRight:
      cx = page_box.urx - placed_w / 2;
      break;
    default:
      break;
  }
  switch (stamp.anchor) {
    case Anchor::TopLeft:
    case Anchor::TopCenter:
    case Anchor::TopRight:
      // Top anchors put the placed box's top edge on the page box's top edge.
      cy = page_box.ury - placed_h / 2;
      break;
    case Anchor::BottomLeft:
    case Anchor::BottomCenter:
    case Anchor::BottomRight:
      cy = page_box.lly + placed_h / 2;
      break;
    default:
      break;
  }

  // Scale, then move: the box centre (left + w / 2, bottom + h / 2) lands on
  // (cx, cy). `c` is written "-0", as stamped pages have always shown it.
  return {.a = sx,
          .b = 0,
          .c = -0.0,
          .d = sy,
          .e = cx - sx * (drawing.left + w / 2),
          .f = cy - sy * (drawing.bottom + h / 2)};
}

// "q" before the page's content, `text` after it.
void WrapPageContent(SharedObjects& shared, QPDFObjectHandle page, const std::string& text) {
  // Adds a shared "q" stream before the page's existing content streams and `text` after them. The
  // page's own graphics state is saved first, and the Q leading `text` restores it.
  QPDFPageObjectHelper helper(page);
  helper.addPageContents(shared.SaveState(), true);
  helper.addPageContents(shared.Content(text), false);
}

base::Result<void> StampPage(SharedObjects& shared, int number, const std::vector<Stamp>& stamps) {
  auto page = shared.doc().PageAt(number);
  if (!page) return base::Fail(page.error());
  QPDFObjectHandle object = internal::Access::Object(*page);
  // Stamps are placed on the crop box unless a stamp gives its own frame.
  const Rect crop_box = page->Geometry().crop_box;

  ContentWriter content;
  // Restores the state saved by the q that WrapPageContent puts before the page's content, so
  // stamps start from that saved state.
  content.Op("Q");
  for (const Stamp& stamp : stamps) {
    const auto* source = std::get_if<PageStamp>(&stamp.content);
    auto made = source ? PageDrawing(shared, object, *source)
                       : TextDrawing(shared, object, std::get<TextStamp>(stamp.content));
    if (!made) return base::Fail(made.error());
    const Drawing& drawing = *made;
    // Each stamp is bracketed by save and restore, so its clip and matrix do not carry over to the
    // next stamp.
    content.Save();
    if (const auto& clip = stamp.clip)
      content.Rectangle(clip->llx, clip->lly, clip->Width(), clip->Height()).Op("W").Op("n");
    content.Concat(Placement(stamp, drawing, stamp.frame.value_or(crop_box)))
        .Raw(drawing.operators)
        .Restore();
  }
  auto text = content.Take();
  if (!text) return base::Fail(text.error());
  WrapPageContent(shared, object, "\n" + *text);
  return {};
}

}  // namespace

base::Result<void> AddStamps(Document& doc, const StampsByPage& stamps) {
  if (auto checked = CheckAll(doc, stamps); !checked) return checked;
  return Guarded([&]() -> base::Result<void> {
    SharedObjects shared(doc);
    for (const auto& [number, list] : stamps)
      if (auto stamped = StampPage(shared, number, list); !stamped) return stamped;
    return doc.SetCatalogVersion("1.7");
  });
}

// Wraps pages the same way as stamps, but the caller supplies the operators and their resources
// whole. Page numbers are all checked before any page changes.
base::Result<void> DrawOverPages(Document& doc, const std::map<int, ContentOverPage>& drawings) {
  for (const auto& [number, drawing] : drawings)
    if (number < 1 || number > doc.PageCount())
      return base::Fail(fmt::format("vexlor: page {} out of range (document has {} pages)", number,
                                    doc.PageCount()));
  return Guarded([&]() -> base::Result<void> {
    SharedObjects shared(doc);
    for (const auto& [number, drawing] : drawings) {
      auto page = doc.PageAt(number);
      if (!page) return base::Fail(page.error());
      QPDFObjectHandle object = internal::Access::Object(*page);
      // Each resource category must be a dictionary. Its entries are converted with ToQpdfEntry
      // and replace any entries of the same name on the page.
      for (const auto& [category, names] : drawing.resources.Entries()) {
        const auto* entries = std::get_if<Dict>(&names.value());
        if (!entries)
          return base::Fail(fmt::format("vexlor: resources {} not a dictionary", category));
        QPDFObjectHandle into = ResourceCategory(object, "/" + category);
        for (const auto& [name, value] : entries->Entries())
          into.replaceKey("/" + name, internal::ToQpdfEntry(doc, value));
      }
      // Q first restores the state saved before the page's content, then the caller's operators
      // follow, as in StampPage.
      WrapPageContent(shared, object, "\nQ\n" + drawing.operators);
    }
    return base::Result<void>{};
  });
}

// Makes every stream's /Length a direct integer wherever it referred to an indirect integer
// object.
base::Result<void> InlineStreamLengths(Document& doc) {
  return Guarded([&]() -> base::Result<void> {
    for (QPDFObjectHandle object : internal::Access::Qpdf(doc).getAllObjects()) {
      if (!object.isStream()) continue;
      QPDFObjectHandle dict = object.getDict();
      QPDFObjectHandle length = dict.getKey("/Length");
      // Lengths that are direct, or are not integers, are left as they are.
      if (length.isIndirect() && length.isInteger())
        dict.replaceKey("/Length", QPDFObjectHandle::newInteger(length.getIntValue()));
    }
    return base::Result<void>{};
  });
}

}  // namespace imposer::vexlor

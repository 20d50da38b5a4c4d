// A page of one document drawn in another as a form XObject.
#include <fmt/format.h>

#include <algorithm>

#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/internal/qpdf_access.hpp"
#include "pdf/vexlor/internal/qpdf_guard.hpp"
#include "pdf/vexlor/print_boxes.hpp"

#include <qpdf/QPDFMatrix.hh>

namespace imposer::vexlor {

namespace {

// Whether `object` belongs to `target`: a page of the document itself is
// made a form of it without copying.
bool IsOwnedBy(QPDF& target, QPDFObjectHandle object) { return object.getOwningQPDF() == &target; }

// `foreign` copied into `target`: indirect objects through QPDF's copier,
// which copies each once and keeps stream data encoded, or as they are when
// they are target's own; direct containers member by member, since the
// copier takes indirect objects only.
QPDFObjectHandle CopyForeign(QPDF& target, QPDFObjectHandle foreign) {
  // A page or page-tree node is no resource; the copier does not copy one
  // and hands back an object the target cannot hold.
  if (foreign.isIndirect() && IsPageTreeObject(foreign)) return QPDFObjectHandle::newNull();
  if (foreign.isIndirect())
    return IsOwnedBy(target, foreign) ? foreign : target.copyForeignObject(foreign);
  if (foreign.isDictionary()) {
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    for (const auto& [key, value] : foreign.getDictAsMap())
      dict.replaceKey(key, CopyForeign(target, value));
    return dict;
  }
  if (foreign.isArray()) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (const QPDFObjectHandle& item : foreign.getArrayAsVector())
      array.appendItem(CopyForeign(target, item));
    return array;
  }
  return foreign.shallowCopy();
}

// The matrix that shows `box` turned clockwise by `rotation` with its lower-left
// corner at the origin, as a viewer shows a page with that /Rotate.
// Offsets are negated as 0 - x, never -x: a corner at 0 would give -0, which
// is written "-0" and read back as the integer 0, so a form made from a
// document in memory and one made from its file would differ.
QPDFObjectHandle::Matrix ShowingMatrix(const Rect& b, int rotation) {
  switch (rotation) {
    case 90:
      return {0, -1, 1, 0, 0 - b.lly, b.urx};
    case 180:
      return {-1, 0, 0, -1, b.urx, b.ury};
    case 270:
      return {0, 1, -1, 0, b.ury, 0 - b.llx};
    default:
      return {1, 0, 0, 1, 0 - b.llx, 0 - b.lly};
  }
}

// The box `area` shows of `page` and the part of it placed as the page.
struct AreaBoxes {
  Rect shown;
  Rect placed;
};
AreaBoxes BoxesOf(const Page& page, FormArea area) {
  const PageGeometry& g = page.Geometry();
  if (area == FormArea::kCropBox) return {g.crop_box, g.crop_box};
  const PrintBoxes boxes = ReadPrintBoxes(page);
  return {boxes.bleed, boxes.trim};
}

// The page's content as a new stream of `target`. A single content stream
// keeps its encoded bytes: the copier copies it once, and each form is a
// fresh copy of that with a dictionary of its own, so a second form of the
// stream (another box) costs no decoding. Several streams are read as the
// page reads them and compressed.
base::Result<QPDFObjectHandle> ContentStream(QPDF& target, const Page& page) {
  QPDFObjectHandle contents = internal::Access::Object(page).getKey("/Contents");
  if (contents.isStream())
    return CopyOfEncodedStream(IsOwnedBy(target, contents) ? contents
                                                           : target.copyForeignObject(contents));
  auto joined = page.DecodedContent();
  if (!joined && !base::Is(joined.error(), ErrPageWithoutContent()))
    return base::Fail(joined.error());
  return NewFlateStream(target, joined ? *joined : std::string());
}

// A new form of `target` that shows `boxes.shown` of `page` of another document.
base::Result<PlacedForm> MakeForm(QPDF& target, const Page& page, const AreaBoxes& boxes) {
  const PageGeometry& g = page.Geometry();
  const Rect& shown = boxes.shown;
  auto content = ContentStream(target, page);
  if (!content) return base::Fail(content.error());
  QPDFObjectHandle form = *content;
  QPDFObjectHandle dict = form.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  dict.replaceKey("/BBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(
                               shown.llx, shown.lly, shown.urx, shown.ury)));
  const QPDFObjectHandle::Matrix showing = ShowingMatrix(shown, g.rotation);
  dict.replaceKey("/Matrix", QPDFObjectHandle::newArray(showing));
  QPDFObjectHandle resources = EffectiveResources(internal::Access::Object(page));
  dict.replaceKey("/Resources", resources.isDictionary() ? CopyForeign(target, resources)
                                                         : QPDFObjectHandle::newDictionary());
  const Dim size = g.rotation % 180 == 0 ? shown.Size() : Dim{shown.Height(), shown.Width()};
  const auto placed = QPDFMatrix(showing).transformRectangle(QPDFObjectHandle::Rectangle(
      boxes.placed.llx, boxes.placed.lly, boxes.placed.urx, boxes.placed.ury));
  return PlacedForm{.ref = internal::RefOf(form),
                    .size = size,
                    .placed = boxes.placed == shown
                                  ? Rect{0, 0, size.width, size.height}
                                  : Rect{placed.llx, placed.lly, placed.urx, placed.ury}};
}

}  // namespace

base::Result<PlacedForm> Document::ImportPageAsForm(const Document& source, int number,
                                                    FormArea area) {
  const std::uint64_t id = source.impl_->id;
  // Forms of the bleed are told apart by a negative page number.
  const int key = area == FormArea::kCropBox ? number : -number;
  if (auto found = impl_->imported_pages.find({id, key}); found != impl_->imported_pages.end())
    return found->second;
  auto page = source.PageAt(number);
  if (!page) return base::Fail(page.error());
  auto drawing = page->DrawingKey();
  if (!drawing) return base::Fail(drawing.error());
  const AreaBoxes boxes = BoxesOf(*page, area);
  if (area != FormArea::kCropBox)
    *drawing += fmt::format(" bleed {} {} {} {} trim {} {} {} {}", boxes.shown.llx, boxes.shown.lly,
                            boxes.shown.urx, boxes.shown.ury, boxes.placed.llx, boxes.placed.lly,
                            boxes.placed.urx, boxes.placed.ury);
  // Pages that draw alike share the form of the first of them.
  auto alike = impl_->imported_drawings.find({id, *drawing});
  if (alike == impl_->imported_drawings.end()) {
    auto made = Guarded([&] { return MakeForm(*impl_->qpdf, *page, boxes); });
    if (!made) return base::Fail(made.error());
    alike = impl_->imported_drawings.emplace(std::make_pair(id, std::move(*drawing)), *made).first;
    // Copied streams are read from the source's bytes when this document is written.
    if (source.impl_ != impl_ && std::find(impl_->sources.begin(), impl_->sources.end(),
                                           source.impl_) == impl_->sources.end())
      impl_->sources.push_back(source.impl_);
  }
  impl_->imported_pages.emplace(std::make_pair(id, key), alike->second);
  return alike->second;
}

}  // namespace imposer::vexlor

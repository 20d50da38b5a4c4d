// A page of one document drawn in another as a form XObject.
#include <fmt/format.h>

#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/internal/qpdf_access.hpp"
#include "pdf/vexlor/internal/qpdf_guard.hpp"

namespace imposer::vexlor {

namespace {

// `foreign` copied into `target`: indirect objects through QPDF's copier,
// which copies each once and keeps stream data encoded; direct containers
// member by member, since the copier takes indirect objects only.
QPDFObjectHandle CopyForeign(QPDF& target, QPDFObjectHandle foreign) {
  if (foreign.isIndirect()) return target.copyForeignObject(foreign);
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
QPDFObjectHandle ShowingMatrix(const Rect& b, int rotation) {
  switch (rotation) {
    case 90:
      return QPDFObjectHandle::newArray(QPDFObjectHandle::Matrix(0, -1, 1, 0, -b.lly, b.urx));
    case 180:
      return QPDFObjectHandle::newArray(QPDFObjectHandle::Matrix(-1, 0, 0, -1, b.urx, b.ury));
    case 270:
      return QPDFObjectHandle::newArray(QPDFObjectHandle::Matrix(0, 1, -1, 0, b.ury, -b.llx));
    default:
      return QPDFObjectHandle::newArray(QPDFObjectHandle::Matrix(1, 0, 0, 1, -b.llx, -b.lly));
  }
}

// The page's content as one stream of `target`. A single content stream is
// copied with its encoded bytes; several are read as the page reads them and
// compressed.
base::Result<QPDFObjectHandle> ContentStream(QPDF& target, const Page& page) {
  QPDFObjectHandle contents = internal::Access::Object(page).getKey("/Contents");
  if (contents.isStream()) {
    QPDFObjectHandle copy = target.copyForeignObject(contents);
    // A content stream shared by two pages is copied once; the second page
    // needs a form of its own, since box and matrix may differ.
    if (!copy.getDict().getKey("/Subtype").isName()) return copy;
  }
  auto joined = page.DecodedContent();
  if (!joined && !base::is(joined.error(), ErrPageWithoutContent()))
    return base::fail(joined.error());
  return NewFlateStream(target, joined ? *joined : std::string());
}

}  // namespace

base::Result<PlacedForm> Document::ImportPageAsForm(const Document& source, int number) {
  const auto key = std::make_pair(source.impl_->id, number);
  if (auto found = impl_->imported_pages.find(key); found != impl_->imported_pages.end())
    return found->second;
  auto page = source.PageAt(number);
  if (!page) return base::fail(page.error());
  return Guarded([&]() -> base::Result<PlacedForm> {
    QPDF& target = *impl_->qpdf;
    QPDFObjectHandle foreign = internal::Access::Object(*page);
    const PageGeometry& g = page->Geometry();

    auto content = ContentStream(target, *page);
    if (!content) return base::fail(content.error());
    QPDFObjectHandle form = *content;
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/BBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(
                                 g.cropBox.llx, g.cropBox.lly, g.cropBox.urx, g.cropBox.ury)));
    dict.replaceKey("/Matrix", ShowingMatrix(g.cropBox, g.rotation));
    QPDFObjectHandle resources = InheritedAttribute(foreign, "/Resources");
    dict.replaceKey("/Resources", resources.isDictionary() ? CopyForeign(target, resources)
                                                           : QPDFObjectHandle::newDictionary());

    const Dim crop = g.cropBox.Size();
    PlacedForm placed{.ref = internal::RefOf(form),
                      .size = g.rotation % 180 == 0 ? crop : Dim{crop.height, crop.width}};
    // Copied streams are read from the source's bytes when this document is written.
    if (source.impl_ != impl_) impl_->sources.push_back(source.impl_);
    impl_->imported_pages.emplace(key, placed);
    return placed;
  });
}

}  // namespace imposer::vexlor

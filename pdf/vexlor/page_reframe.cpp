/*
 * Reframes every page of a document in place. EmptyPagesIntoForms first imports what each page
 * shows as a form of the same document, then strips each page down to a bare media box of the new
 * size, then drops the stored forms taken from the document's own pages. CentrePagesOn checks that
 * every page fits, runs that step, and gives each page one content stream that draws its form
 * centred and shifted, with pages whose operators match sharing one stream. GrowPagesAroundTrim
 * leaves the content alone and rewrites only the boxes, wrapping the content in a clip at the old
 * bleed box when that box does not cover the grown one. The QPDF edits run inside Guarded.
 */
#include "pdf/vexlor/page_reframe.hpp"

#include <fmt/format.h>

#include <map>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/internal/qpdf_access.hpp"
#include "pdf/vexlor/internal/qpdf_guard.hpp"

namespace imposer::vexlor {
namespace {

// Pages within this many points of the new size fit.
constexpr double kTolerance = 0.01;

// The name a centred page gives its one form.
constexpr std::string_view kFormName = "Fm0";

// Forget the forms made of the document's own pages: those pages now draw
// something else.
void ForgetOwnForms(Document& doc) {
  // Both maps are keyed by pairs whose first part starts with a document id; entries whose id is
  // this document's are dropped, so no later lookup returns a form built from a page that has
  // since been emptied.
  auto& state = internal::Access::State(doc);
  std::erase_if(state.imported_pages,
                [&](const auto& item) { return item.first.first == state.id; });
  std::erase_if(state.imported_drawings,
                [&](const auto& item) { return item.first.first == state.id; });
}

// Page `object` emptied into a page with `media_box` and nothing else of its own.
void EmptyPage(QPDFObjectHandle object, QPDFObjectHandle media_box) {
  // Only /Type and /Parent survive, so the page stays in its tree while its own boxes, /Rotate,
  // annotations, group and contents all go.
  for (const std::string& key : object.getKeys())
    if (key != "/Type" && key != "/Parent") object.removeKey(key);
  object.replaceKey("/MediaBox", media_box);
  // A crop box or /Rotate the page tree hands down would cut or turn the new page.
  if (!InheritedAttribute(object, "/CropBox").isNull()) object.replaceKey("/CropBox", media_box);
  if (!InheritedAttribute(object, "/Rotate").isNull())
    object.replaceKey("/Rotate", QPDFObjectHandle::newInteger(0));
  // An empty dictionary rather than none: CentrePagesOn later calls
  // getKey("/Resources").replaceKey on it, which needs a dictionary there.
  object.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
}

}  // namespace

base::Result<std::vector<PlacedForm>> EmptyPagesIntoForms(Document& doc, Dim size, FormArea area) {
  // Refused as stamping refuses such a page.
  if (doc.Version() >= PdfVersion{2, 0}) return base::Fail(ErrPdfV2Unsupported());
  // Every form is imported before any page is touched, so a failed import returns with all pages
  // as they were.
  std::vector<PlacedForm> forms;
  forms.reserve(static_cast<std::size_t>(doc.PageCount()));
  for (int number = 1; number <= doc.PageCount(); ++number) {
    auto form = doc.ImportPageAsForm(doc, number, area);
    if (!form) return base::Fail(form.error());
    forms.push_back(*form);
  }
  auto emptied = Guarded([&]() -> base::Result<void> {
    // Built once and set on every page; the corner is at the origin, so the media box is [0 0
    // width height].
    const QPDFObjectHandle media_box =
        QPDFObjectHandle::newFromRectangle({0, 0, size.width, size.height});
    for (int number = 1; number <= doc.PageCount(); ++number) {
      auto page = doc.PageAt(number);
      if (!page) return base::Fail(page.error());
      EmptyPage(internal::Access::Object(*page), media_box);
    }
    return {};
  });
  // This runs before the error check because emptying can fail part way, after some pages are
  // already emptied and their old forms are stale.
  ForgetOwnForms(doc);
  if (!emptied) return base::Fail(emptied.error());
  return forms;
}

base::Result<void> CentrePagesOn(Document& doc, Dim size, const PageShift& shift) {
  if (doc.Version() >= PdfVersion{2, 0}) return base::Fail(ErrPdfV2Unsupported());
  // All pages are measured before EmptyPagesIntoForms runs, so a page that is too large fails with
  // no page changed. ShownSize turns the crop box by /Rotate, and kTolerance lets a page 200.005
  // pt wide pass on a 200 pt page.
  for (int number = 1; number <= doc.PageCount(); ++number) {
    auto page = doc.PageAt(number);
    if (!page) return base::Fail(page.error());
    const Dim shown = page->Geometry().ShownSize(page->Geometry().crop_box);
    if (shown.width > size.width + kTolerance || shown.height > size.height + kTolerance)
      return base::Fail(
          fmt::format("vexlor: page {} ({:.1f}x{:.1f} pt) is larger than {:.1f}x{:.1f} pt", number,
                      shown.width, shown.height, size.width, size.height));
  }
  auto forms = EmptyPagesIntoForms(doc, size, FormArea::kCropBox);
  if (!forms) return base::Fail(forms.error());
  return Guarded([&]() -> base::Result<void> {
    QPDF& qpdf = internal::Access::Qpdf(doc);
    // Pages of one size draw their forms with the same operators: one stream serves them.
    std::map<std::string, QPDFObjectHandle> contents;
    for (int number = 1; number <= doc.PageCount(); ++number) {
      const PlacedForm& form = (*forms)[static_cast<std::size_t>(number - 1)];
      // The offset puts the form's lower-left corner so that its middle is the page's middle; for
      // example, a 160 x 260 form on a 400 x 500 page gives e = (400 - 160) / 2 = 120 and f = (500
      // - 260) / 2 = 120, before any shift is added.
      double e = (size.width - form.size.width) / 2;
      double f = (size.height - form.size.height) / 2;
      if (shift) {
        const auto [x, y] = shift(number);
        e += x;
        f += y;
      }
      ContentWriter ops;
      ops.Save().Concat({.a = 1, .d = 1, .e = e, .f = f}).DrawXObject(kFormName).Restore();
      auto text = ops.Take();
      if (!text) return base::Fail(text.error());
      // operator[] inserts an uninitialised handle for new text, so a stream is made only the
      // first time an exact operator string appears; pages with the same offsets share it.
      QPDFObjectHandle& content = contents[*text];
      if (!content.isInitialized()) content = NewFlateStream(qpdf, *text);
      auto page = doc.PageAt(number);
      if (!page) return base::Fail(page.error());
      QPDFObjectHandle object = internal::Access::Object(*page);
      QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
      // A fresh /XObject dictionary replaces any earlier one, so /Fm0 names only this page's form.
      xobjects.replaceKey("/" + std::string(kFormName), internal::Resolve(qpdf, form.ref));
      object.getKey("/Resources").replaceKey("/XObject", xobjects);
      object.replaceKey("/Contents", content);
    }
    return base::Result<void>{};
  });
}

base::Result<void> GrowPagesAroundTrim(Document& doc, double bleed) {
  return Guarded([&]() -> base::Result<void> {
    QPDF& qpdf = internal::Access::Qpdf(doc);
    // Pages cut alike share the streams that cut them.
    std::map<std::string, QPDFObjectHandle> cuts;
    // One stream holding Q serves every page that is cut, created on the first such page.
    QPDFObjectHandle restore;
    for (int number = 1; number <= doc.PageCount(); ++number) {
      auto page = doc.PageAt(number);
      if (!page) return base::Fail(page.error());
      const PageGeometry& geometry = page->Geometry();
      const Rect& trim = geometry.trim_box;
      // The trim box is grown on every side; a trim of [60 60 440 640] and a bleed of 20 give [40
      // 40 460 660].
      const Rect grown{trim.llx - bleed, trim.lly - bleed, trim.urx + bleed, trim.ury + bleed};
      const Rect& artwork = geometry.bleed_box;
      QPDFObjectHandle object = internal::Access::Object(*page);
      const QPDFObjectHandle box =
          QPDFObjectHandle::newFromRectangle({grown.llx, grown.lly, grown.urx, grown.ury});
      object.replaceKey("/MediaBox", box);
      object.replaceKey("/BleedBox", box);
      object.replaceKey(
          "/TrimBox", QPDFObjectHandle::newFromRectangle({trim.llx, trim.lly, trim.urx, trim.ury}));
      object.removeKey("/ArtBox");
      object.removeKey("/CropBox");
      // A crop box the page tree hands down would cut the grown page.
      if (!InheritedAttribute(object, "/CropBox").isNull()) object.replaceKey("/CropBox", box);
      // No clip is needed when the old bleed box covers the grown box. A bleed box of [50 50 450
      // 650] does not cover [40 40 460 660], so that page is cut. A page without /Contents is also
      // skipped, since there is nothing to wrap.
      const bool within_artwork = artwork.llx <= grown.llx && artwork.lly <= grown.lly &&
                                  artwork.urx >= grown.urx && artwork.ury >= grown.ury;
      if (within_artwork || object.getKey("/Contents").isNull()) continue;
      ContentWriter cut;
      cut.Save().Rectangle(artwork.llx, artwork.lly, artwork.Width(), artwork.Height());
      cut.Op("W").Op("n");
      auto text = cut.Take();
      if (!text) return base::Fail(text.error());
      QPDFObjectHandle& before = cuts[*text];
      // The trailing newline here and the leading one in the Q stream keep these operators from
      // running into the tokens of the page's own streams when they are read as one.
      if (!before.isInitialized()) before = NewFlateStream(qpdf, *text + "\n");
      if (!restore.isInitialized()) restore = NewFlateStream(qpdf, "\nQ\n");
      QPDFPageObjectHelper helper(object);
      // The clip stream goes first and the Q stream last, so the q it opens is closed only after
      // all of the page's own content.
      helper.addPageContents(before, true);
      helper.addPageContents(restore, false);
    }
    return base::Result<void>{};
  });
}

}  // namespace imposer::vexlor

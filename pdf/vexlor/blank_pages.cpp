/*
 * Appends plain coloured pages to a document. Check first validates every size and parses every
 * colour, so a bad description fails before the page tree is touched. Then, inside Guarded, each
 * page gets a dictionary appended to the root /Pages node's /Kids, whose content draws the
 * background rectangle. Identical content strings share one flate stream, and /Count and qpdf's
 * page cache are brought up to date at the end.
 */
#include "pdf/vexlor/blank_pages.hpp"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <vector>

#include "pdf/vexlor/colour.hpp"
#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/internal/qpdf_access.hpp"
#include "pdf/vexlor/internal/qpdf_guard.hpp"

namespace imposer::vexlor {
namespace {

struct CheckedPage {
  Rect box;
  Rgb background;
};

base::Result<std::vector<CheckedPage>> Check(std::span<const BlankPage> pages) {
  std::vector<CheckedPage> checked;
  checked.reserve(pages.size());
  for (const BlankPage& page : pages) {
    const Dim size = page.size;
    // The whole test is negated so that NaN fails too, since every comparison with NaN is false;
    // infinities fail on isfinite.
    if (!(std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 &&
          size.height > 0))
      return base::Fail(fmt::format("vexlor: blank page size {}x{} is not positive and finite",
                                    size.width, size.height));
    auto colour = ParseColour(page.background);
    if (!colour) return base::Fail(colour.error());
    checked.push_back({.box = {0, 0, size.width, size.height}, .background = *colour});
  }
  return checked;
}

base::Result<std::string> BackgroundContent(const CheckedPage& page) {
  ContentWriter content;
  // "B" fills and then strokes the path. Setting both colours to the background makes the
  // rectangle and its outline one colour.
  content.FillColour(page.background)
      .StrokeColour(page.background)
      .Rectangle(page.box.llx, page.box.lly, page.box.Width(), page.box.Height())
      .Op("B");
  return content.Take();
}

}  // namespace

base::Result<void> AppendBlankPages(Document& doc, std::span<const BlankPage> pages) {
  auto checked = Check(pages);
  if (!checked) return base::Fail(checked.error());
  return Guarded([&]() -> base::Result<void> {
    QPDF& qpdf = internal::Access::Qpdf(doc);
    // New pages become direct kids of the root /Pages node, so they come after every page already
    // in the tree.
    QPDFObjectHandle tree = qpdf.getRoot().getKey("/Pages");
    QPDFObjectHandle kids = tree.getKey("/Kids");
    // A /Pages node without a /Kids array is given a new, empty one.
    if (!kids.isArray()) {
      kids = QPDFObjectHandle::newArray();
      tree.replaceKey("/Kids", kids);
    }
    // Pages of one size and colour share their content stream.
    std::map<std::string, QPDFObjectHandle> backgrounds;
    for (const CheckedPage& page : *checked) {
      auto content = BackgroundContent(page);
      if (!content) return base::Fail(content.error());
      // Keyed by the content string: two white 595x842 pages produce the same string and share one
      // stream. operator[] gives a new key an uninitialised handle, which is filled once.
      QPDFObjectHandle& background = backgrounds[*content];
      if (!background.isInitialized()) background = NewFlateStream(qpdf, *content);
      QPDFObjectHandle box = internal::ToQpdfEntry(doc, RectArray(page.box));
      QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
      dict.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
      dict.replaceKey("/Parent", tree);
      dict.replaceKey("/MediaBox", box);
      // The crop box is a shallow copy of the media box array rather than the same handle under
      // two keys.
      dict.replaceKey("/CropBox", box.shallowCopy());
      // The content uses only colour and path operators, so the resources are empty.
      dict.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
      dict.replaceKey("/Contents", background);
      kids.appendItem(qpdf.makeIndirectObject(dict));
    }
    // A missing or non-integer /Count counts as 0. With 3 existing pages and 2 new ones, /Count
    // becomes 5.
    QPDFObjectHandle count = tree.getKey("/Count");
    tree.replaceKey("/Count",
                    QPDFObjectHandle::newInteger((count.isInteger() ? count.getIntValue() : 0) +
                                                 static_cast<long long>(checked->size())));
    // qpdf caches its list of pages, so the cache is refreshed for later page access to see the
    // appended pages.
    qpdf.updateAllPagesCache();
    return {};
  });
}

}  // namespace imposer::vexlor

/*
 * Builds resized documents in two ways, both by stamping. ResizeDocument creates white pages of
 * the output size and stamps source page i onto page i. ResizeToTrimInPlace turns each page's own
 * content into a form, gives the page the output size plus bleed, sets its print boxes, and stamps
 * the form back, framed by the trim and clipped at the bleed. Both call GetScale first, so an
 * impossible resize fails before any page is read or changed.
 */
#include "server/imposer/pdf_resize/resize_pdf.hpp"

#include <utility>

#include "pdf/vexlor/geometry.hpp"
#include "pdf/vexlor/object.hpp"
#include "pdf/vexlor/page_reframe.hpp"
#include "pdf/vexlor/stamp.hpp"
#include "server/imposer/pdf_resize/get_scale.hpp"
#include "server/imposer/utils/numbered/blank_pdf.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer::pdf_resize {

namespace {

// In points: trim is the inset box, bleed is the whole media box.
struct PrintBoxes {
  vexlor::Rect trim, bleed;
};

// Gives every page of `doc` (all of one size) a BleedBox of its media box and
// a TrimBox `bleed` points inside it; gives those boxes.
base::Result<PrintBoxes> SetPrintBoxes(vexlor::Document& doc, double bleed) {
  // Keeps the boxes of the last page, which match every page when all share one size; a document
  // with no pages returns default boxes.
  PrintBoxes boxes;
  for (int number = 1; number <= doc.PageCount(); ++number) {
    auto page = doc.PageAt(number);
    if (!page) return base::Fail(page.error());
    const vexlor::Rect media = page->Geometry().media_box;
    // For example, a 216 x 303 mm media box with 3 mm of bleed gives a trim from 3 to 213 mm
    // across and from 3 to 300 mm up.
    boxes = {{media.llx + bleed, media.lly + bleed, media.urx - bleed, media.ury - bleed}, media};
    // A failure on any page returns at once, and the pages before it keep their new boxes.
    for (const auto& [key, box] :
         {std::pair{"BleedBox", boxes.bleed}, std::pair{"TrimBox", boxes.trim}})
      if (auto set = doc.SetEntry(page->Ref(), key, vexlor::RectArray(box)); !set)
        return base::Fail(set.error());
  }
  return boxes;
}

// Pages 1 to `pages` of `source` stamped at `stamp_scale` onto white pages of
// the output size.
base::Result<vexlor::Document> StampOntoBlankPages(std::shared_ptr<const vexlor::Document> source,
                                                   int pages, const AnchorOfPage& anchor_of,
                                                   const vexlor::StampScale& stamp_scale,
                                                   double output_width, double output_height) {
  // The output size is fixed here by the blank pages; the stamps only draw onto them.
  auto doc = utils::CreateBlankPdf(pages, "", output_width, output_height);
  if (!doc) return base::Fail(doc.error());

  vexlor::StampsByPage stamps;
  // One stamp per output page, keyed by its number, and anchor_of is called once for each page.
  for (int page = 1; page <= pages; ++page) {
    stamps[page].push_back({
        .content = vexlor::PageStamp{.source = source, .page = page},
        .scale = stamp_scale,
        .anchor = anchor_of(page),
    });
  }
  if (auto stamped = vexlor::AddStamps(*doc, stamps); !stamped) return base::Fail(stamped.error());
  return doc;
}

}  // namespace

base::Error SourceResizeError(const base::Error& cause) {
  return base::Error::WrapLabel("could not reisze original pdf onto pages", cause);
}

base::Result<vexlor::Document> ResizeDocument(std::shared_ptr<const vexlor::Document> source,
                                              int pages, const AnchorOfPage& anchor_of,
                                              double input_width, double input_height,
                                              double resized_width, double resized_height,
                                              double output_width, double output_height) {
  // The scale comes first, so a failing resize never touches source; the tests pass a null source
  // to show this.
  const auto stamp_scale = GetScale({input_width, input_height}, {resized_width, resized_height},
                                    {output_width, output_height});
  if (!stamp_scale) return base::Fail(stamp_scale.error());
  return StampOntoBlankPages(std::move(source), pages, anchor_of, *stamp_scale, output_width,
                             output_height);
}

base::Result<void> ResizeToTrimInPlace(vexlor::Document& doc, const AnchorOfPage& anchor_of,
                                       const api::Size& input, const api::Size& resized,
                                       const api::Size& output, double bleed_mm) {
  const auto stamp_scale = GetScale(input, resized, output);
  if (!stamp_scale) return base::Fail(stamp_scale.error());
  // The new page is the output plus bleed on both sides, so A4 with 3 mm of bleed becomes 216 x
  // 303 mm, converted to points.
  const vexlor::Dim size =
      utils::ToPoints({output.width + 2 * bleed_mm, output.height + 2 * bleed_mm});
  // This call must come before SetPrintBoxes, which derives both boxes from the media box this
  // call leaves on each page.
  auto forms = vexlor::EmptyPagesIntoForms(doc, size, vexlor::FormArea::kBleedBox);
  if (!forms) return base::Fail(forms.error());
  // The bleed is converted to points, because it is inset against media boxes held in points.
  auto boxes = SetPrintBoxes(doc, vexlor::MmToPoints(bleed_mm));
  if (!boxes) return base::Fail(boxes.error());
  vexlor::StampsByPage stamps;
  // The forms are indexed from 0 and the pages from 1. frame places the scaled trim on the new
  // trim box, and clip cuts the artwork at the new bleed box.
  for (int page = 1; page <= doc.PageCount(); ++page)
    stamps[page].push_back({
        .content = vexlor::PageStamp{.by_trim = true,
                                     .own_form = (*forms)[static_cast<std::size_t>(page - 1)]},
        .scale = *stamp_scale,
        .anchor = anchor_of(page),
        .frame = boxes->trim,
        .clip = boxes->bleed,
    });
  return vexlor::AddStamps(doc, stamps);
}

}  // namespace imposer::pdf_resize

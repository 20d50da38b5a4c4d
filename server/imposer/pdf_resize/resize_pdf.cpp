#include "server/imposer/pdf_resize/resize_pdf.hpp"

#include "pdf/vexlor/stamp.hpp"
#include "server/imposer/pdf_resize/get_scale.hpp"
#include "server/imposer/utils/blank_pdf.hpp"

namespace imposer::pdf_resize {

namespace {

// Pages 1 to `pages` of `source` stamped at `stamp_scale` onto white pages of the output size.
base::Result<vexlor::Document> StampOntoBlankPages(std::shared_ptr<const vexlor::Document> source,
                                                   int pages, const Positioner* positioner,
                                                   const vexlor::StampScale& stamp_scale,
                                                   double output_width, double output_height) {
  auto doc = utils::CreateBlankPdf(pages, "", output_width, output_height);
  if (!doc) return base::Fail(doc.error());
  const CentredPositioner centred;
  if (!positioner) positioner = &centred;

  vexlor::StampsByPage stamps;
  for (int page = 1; page <= pages; ++page) {
    stamps[page].push_back({
        .content = vexlor::PageStamp{.source = source, .page = page},
        .scale = stamp_scale,
        .anchor = positioner->AnchorOf(page),
    });
  }
  if (auto stamped = vexlor::AddStamps(*doc, stamps); !stamped) return base::Fail(stamped.error());
  return doc;
}

}  // namespace

base::Result<vexlor::Document> ResizePdf(const std::string& path, int pages,
                                         const Positioner* positioner, double input_width,
                                         double input_height, double resized_width,
                                         double resized_height, double output_width,
                                         double output_height) {
  // An impossible resize is refused before the source is read.
  const auto stamp_scale = GetScale({input_width, input_height}, {resized_width, resized_height},
                                    {output_width, output_height});
  if (!stamp_scale) return base::Fail(stamp_scale.error());
  auto source = vexlor::StampSourceFromFile(path);
  if (!source) return base::Fail(source.error());
  return StampOntoBlankPages(std::move(*source), pages, positioner, *stamp_scale, output_width,
                             output_height);
}

base::Result<vexlor::Document> ResizeDocument(std::shared_ptr<const vexlor::Document> source,
                                              int pages, const Positioner* positioner,
                                              double input_width, double input_height,
                                              double resized_width, double resized_height,
                                              double output_width, double output_height) {
  const auto stamp_scale = GetScale({input_width, input_height}, {resized_width, resized_height},
                                    {output_width, output_height});
  if (!stamp_scale) return base::Fail(stamp_scale.error());
  return StampOntoBlankPages(std::move(source), pages, positioner, *stamp_scale, output_width,
                             output_height);
}

}  // namespace imposer::pdf_resize

#include "pdf/vexlor/print_boxes.hpp"

#include <algorithm>
#include <optional>

#include "pdf/vexlor/internal/qpdf_access.hpp"

namespace imposer::vexlor {

namespace {

// `key` of the page's own dictionary (neither box is inherited) within
// `media`; none when absent, not a rectangle or outside the media box.
std::optional<Rect> OwnBox(QPDFObjectHandle page, const char* key, const Rect& media) {
  QPDFObjectHandle box = page.getKey(key);
  if (!box.isRectangle()) return std::nullopt;
  const auto r = box.getArrayAsRectangle();
  const Rect within{
      std::max(std::min(r.llx, r.urx), media.llx), std::max(std::min(r.lly, r.ury), media.lly),
      std::min(std::max(r.llx, r.urx), media.urx), std::min(std::max(r.lly, r.ury), media.ury)};
  if (!(within.Width() > 0 && within.Height() > 0)) return std::nullopt;
  return within;
}

}  // namespace

PrintBoxes ReadPrintBoxes(const Page& page) {
  const PageGeometry& g = page.Geometry();
  const QPDFObjectHandle object = internal::Access::Object(page);
  const auto trim = OwnBox(object, "/TrimBox", g.media_box);
  const auto bleed = OwnBox(object, "/BleedBox", g.media_box);
  PrintBoxes boxes{.trim = trim.value_or(g.crop_box),
                   .bleed = bleed.value_or(g.crop_box),
                   .given = trim || bleed};
  boxes.bleed = {
      std::min(boxes.bleed.llx, boxes.trim.llx), std::min(boxes.bleed.lly, boxes.trim.lly),
      std::max(boxes.bleed.urx, boxes.trim.urx), std::max(boxes.bleed.ury, boxes.trim.ury)};
  return boxes;
}

}  // namespace imposer::vexlor

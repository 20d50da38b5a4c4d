/*
 * Wraps overlay SVG in a millimetre-scaled root element and renders it to a PDF page sized in
 * points from the same millimetres.
 */
#include "server/imposer/svg_to_pdf.hpp"

#include <cstdio>

#include "pdf/svg/svg_to_pdf.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "server/api/utf8.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer {

// printf's %0.1f: the exact binary value rounded, ties to even (320.25 gives 320.2).
std::string OverlayWrapper(std::string_view svg, double width_mm, double height_mm) {
  const std::string_view trimmed = api::utf8::TrimSpace(svg);
  constexpr const char* kOpen =
      "<svg viewBox=\"0 0 %0.1f %0.1f\" width=\"%0.1f\" height=\"%0.1f\">";
  // The first call only measures the formatted length. The second writes into the string, where
  // size + 1 lets snprintf put its terminator in the string's own null slot.
  const int length = std::snprintf(nullptr, 0, kOpen, width_mm, height_mm, width_mm, height_mm);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, kOpen, width_mm, height_mm, width_mm, height_mm);
  text += trimmed;
  text += "</svg>";
  return text;
}

base::Result<std::string> SvgToPdf(std::string_view svg, double width_mm, double height_mm) {
  // The page size comes from the unrounded millimetres, so only the view box carries the
  // one-decimal rounding.
  const vexlor::Dim page = utils::ToPoints({width_mm, height_mm});
  return svg::RenderPdf(OverlayWrapper(svg, width_mm, height_mm), {page.width, page.height},
                        vexlor::kPointsPerMm);
}

}  // namespace imposer

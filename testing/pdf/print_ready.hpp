#pragma once
// A print-ready document for tests: pages of a finished (trim) size with
// artwork running a bleed beyond it, as prepress software delivers them.
// Each page is filled edge to edge with a colour of its own and shows its
// number, large, at the centre of its trim.
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <string>

#include "pdf/vexlor/content_writer.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "testing/base/hand_written_pdf.hpp"

namespace imposer::testing {

struct PrintReady {
  int pages = 8;
  double trim_width_mm = 148;  // A5
  double trim_height_mm = 210;
  double bleed_mm = 3;
  bool trim_frame = false;  // a thin black line along the trim

  // The size of the number: large enough to find, small enough to leave
  // most of the trim to its colour.
  static constexpr double kNumberSize = 48;

  vexlor::Rect MediaBox() const {  // also the bleed box
    const double b = vexlor::MmToPoints(bleed_mm);
    return {0, 0, vexlor::MmToPoints(trim_width_mm) + 2 * b,
            vexlor::MmToPoints(trim_height_mm) + 2 * b};
  }
  vexlor::Rect TrimBox() const {
    const double b = vexlor::MmToPoints(bleed_mm);
    const vexlor::Rect media = MediaBox();
    return {b, b, media.urx - b, media.ury - b};
  }
};

// The colour of page `page` (from 1): hues a golden angle apart with
// alternating brightness, so that pages close in number differ clearly.
inline vexlor::Rgb PrintReadyColour(int page) {
  const double hue = std::fmod(page * 0.6180339887498949, 1.0) * 6;
  const double value = page % 2 == 0 ? 0.95 : 0.75;
  const double saturation = 0.65;
  const double chroma = value * saturation;
  const double x = chroma * (1 - std::abs(std::fmod(hue, 2.0) - 1));
  const double m = value - chroma;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0:
      r = chroma, g = x;
      break;
    case 1:
      r = x, g = chroma;
      break;
    case 2:
      g = chroma, b = x;
      break;
    case 3:
      g = x, b = chroma;
      break;
    case 4:
      r = x, b = chroma;
      break;
    default:
      r = chroma, b = x;
      break;
  }
  // Two decimals, as content streams write colours, so that the expected
  // colour is the drawn one.
  const auto round = [m](double c) { return std::round((c + m) * 100) / 100; };
  return {round(r), round(g), round(b)};
}

// The colour as 8-bit components, as a raster shows it.
inline std::array<unsigned char, 3> ColourBytes(const vexlor::Rgb& c) {
  const auto byte = [](double v) { return static_cast<unsigned char>(std::lround(v * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

inline std::string PrintReadyPdf(const PrintReady& doc) {
  const vexlor::Rect media = doc.MediaBox();
  const vexlor::Rect trim = doc.TrimBox();
  const auto rect = [](const vexlor::Rect& r) {
    return fmt::format("[{:.4f} {:.4f} {:.4f} {:.4f}]", r.llx, r.lly, r.urx, r.ury);
  };
  TestPdf pdf;
  pdf.pages_extra = fmt::format("/Resources {}", kHelveticaResources);
  for (int page = 1; page <= doc.pages; ++page) {
    const vexlor::Rgb colour = PrintReadyColour(page);
    const std::string number = std::to_string(page);
    // Centred as pdftotext boxes Helvetica: digits 0.556 wide, the box from
    // the descent (-0.207) to the ascent (0.718).
    const double size = PrintReady::kNumberSize;
    const double x = (trim.llx + trim.urx) / 2 - 0.278 * size * static_cast<double>(number.size());
    const double y = (trim.lly + trim.ury) / 2 - 0.2555 * size;
    std::string content = fmt::format("{:.2f} {:.2f} {:.2f} rg 0 0 {:.4f} {:.4f} re f\n", colour.r,
                                      colour.g, colour.b, media.urx, media.ury);
    content += fmt::format("BT 0 g /F1 {} Tf {:.4f} {:.4f} Td ({}) Tj ET\n", size, x, y, number);
    if (doc.trim_frame)
      content += fmt::format("0 G 0.5 w {:.4f} {:.4f} {:.4f} {:.4f} re S\n", trim.llx, trim.lly,
                             trim.Width(), trim.Height());
    pdf.pages.push_back(
        TestPage{.width = media.urx,
                 .height = media.ury,
                 .content = {content},
                 .extra = fmt::format("/BleedBox {} /TrimBox {}", rect(media), rect(trim))});
  }
  return Serialise(pdf);
}

}  // namespace imposer::testing

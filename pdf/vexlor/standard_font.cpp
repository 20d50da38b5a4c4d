/*
 * Holds Helvetica's metrics as constant tables and measures text with them. FindStandardFont turns
 * a font name into these metrics, and only Helvetica is known. TextWidth sums the widths of
 * printable ASCII characters from the low table and scales the total by the font size.
 */
#include "pdf/vexlor/standard_font.hpp"

#include <fmt/format.h>

namespace imposer::vexlor {
namespace {

// Helvetica's advance widths of the characters 32 (space) to 126 (~).
constexpr short kHelveticaWidths[95] = {
    278, 278, 355, 556, 556, 889, 667,  191, 333, 333, 389, 584, 278, 333, 278, 278,  // space to /
    556, 556, 556, 556, 556, 556, 556,  556, 556, 556,                                // 0 to 9
    278, 278, 584, 584, 584, 556, 1015,                                               // : to @
    667, 667, 722, 722, 667, 611, 778,  722, 278, 500, 667, 556, 833,                 // A to M
    722, 778, 667, 778, 722, 667, 611,  722, 667, 944, 667, 667, 611,                 // N to Z
    278, 278, 278, 469, 556, 333,                                                     // [ to `
    556, 556, 500, 556, 556, 278, 556,  556, 222, 222, 500, 222, 833,                 // a to m
    556, 556, 556, 556, 333, 500, 278,  556, 500, 722, 500, 500, 500,                 // n to z
    334, 260, 334, 584,                                                               // { to ~
};

// Helvetica's advance widths of the codes 128 to 255 (those from 160 are
// Latin-1's characters).
constexpr short kHelveticaHighWidths[128] = {
    556, 278, 222, 556, 333, 1000, 556,  556,  333, 1000, 667, 333, 1000, 278, 611, 278,  // 80
    278, 222, 222, 333, 333, 350,  556,  1000, 333, 1000, 500, 333, 944,  278, 500, 667,  // 90
    278, 333, 556, 556, 556, 556,  260,  556,  333, 737,  370, 556, 584,  333, 737, 333,  // A0
    400, 584, 333, 333, 333, 556,  537,  278,  333, 333,  365, 556, 834,  834, 834, 611,  // B0
    667, 667, 667, 667, 667, 667,  1000, 722,  667, 667,  667, 667, 278,  278, 278, 278,  // C0
    722, 722, 778, 778, 778, 778,  778,  584,  778, 722,  722, 722, 722,  667, 667, 611,  // D0
    556, 556, 556, 556, 556, 556,  889,  500,  556, 556,  556, 556, 278,  278, 278, 278,  // E0
    556, 556, 556, 556, 556, 556,  556,  584,  611, 556,  556, 556, 556,  500, 556, 500,  // F0
};

// Ascender and descender are in thousandths of the font size, like the widths.
constexpr StandardFont kHelvetica{.base_font = "Helvetica",
                                  .ascender = 718,
                                  .descender = -207,
                                  .widths = kHelveticaWidths,
                                  .high_widths = kHelveticaHighWidths};

}  // namespace

// The name must match exactly, so any difference in case or spacing fails.
base::Result<StandardFont> FindStandardFont(std::string_view name) {
  if (name == kHelvetica.base_font) return kHelvetica;
  return base::Fail(fmt::format("vexlor: unsupported font \"{}\"", name));
}

// Widths are in thousandths of the font size: characters whose widths sum to 2500, set at 24
// points, are 2500 x 24 / 1000 = 60 points wide. Only the low table is read here, so any byte
// above 126 fails even though high_widths covers it.
base::Result<double> TextWidth(const StandardFont& font, std::string_view text, double size) {
  double thousandths = 0;
  for (const char c : text) {
    // Whether char is signed or not, a byte of 128 or more fails one of these two tests, so the
    // index below stays within 0 to 94.
    if (c < 32 || c > 126)
      return base::Fail(
          fmt::format("vexlor: text \"{}\" has characters the standard fonts cannot show", text));
    thousandths += font.widths[c - 32];
  }
  // Empty text gives a width of 0.
  return thousandths * size / 1000;
}

}  // namespace imposer::vexlor

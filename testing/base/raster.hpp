#pragma once
// Test helper: a PDF page as a viewer shows it, rasterised by pdftoppm into
// grey levels (the crop box, as viewers show it), with counts and bounds of the pixels darker than
// a threshold.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace imposer::testing {

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> grey;  // row by row from the top left
  // The colours, row by row, when rasterised in colour; `grey` then holds their luma.
  std::vector<std::array<unsigned char, 3>> rgb;

  unsigned char At(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x]; }
  std::array<unsigned char, 3> ColourAt(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * width + x];
  }

  struct Box {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;  // inclusive; -1 when nothing is dark
  };
  // The pixels at or below `level`: how many, and the box around them.
  int CountDarker(unsigned char level) const {
    int n = 0;
    for (unsigned char g : grey) n += g <= level;
    return n;
  }
  // The pixels of `box` (inclusive) outside `hole`, when given, that differ
  // from `colour` by more than `tolerance` in a channel; every pixel of the
  // box counts when it reaches beyond the raster. Needs a colour raster.
  int CountOff(const Box& box, std::array<unsigned char, 3> colour, int tolerance,
               const Box* hole = nullptr) const {
    int n = 0;
    for (int y = box.y0; y <= box.y1; ++y)
      for (int x = box.x0; x <= box.x1; ++x) {
        if (hole && x >= hole->x0 && x <= hole->x1 && y >= hole->y0 && y <= hole->y1) continue;
        if (x < 0 || y < 0 || x >= width || y >= height) {
          ++n;
          continue;
        }
        const auto got = ColourAt(x, y);
        for (int c = 0; c < 3; ++c)
          if (std::abs(got[c] - colour[c]) > tolerance) {
            ++n;
            break;
          }
      }
    return n;
  }
  Box DarkBox(unsigned char level) const {
    Box box;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (At(x, y) > level) continue;
        if (box.x0 < 0 || x < box.x0) box.x0 = x;
        if (box.y0 < 0) box.y0 = y;
        if (x > box.x1) box.x1 = x;
        box.y1 = y;
      }
    return box;
  }
};

enum class Colours { kGrey, kRgb };

// Page `page` of the PDF file at `path` at `dpi` (25.4 gives one pixel per millimetre).
Raster RasterOfFile(const std::string& path, int page = 1, double dpi = 25.4,
                    Colours colours = Colours::kGrey);

Raster RasterOfBytes(const std::string& pdf, int page = 1, double dpi = 25.4);

}  // namespace imposer::testing

#pragma once
// Test helper: a PDF page as a viewer shows it, rasterised by pdftoppm into
// grey levels (the crop box, as viewers show it), with counts and bounds of the pixels darker than
// a threshold.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace imposer::testing {

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> grey;  // row by row from the top left

  unsigned char At(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x]; }

  struct Box {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;  // inclusive; -1 when nothing is dark
  };
  // The pixels at or below `level`: how many, and the box around them.
  int CountDarker(unsigned char level) const {
    int n = 0;
    for (unsigned char g : grey) n += g <= level;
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

// Page `page` of the PDF file at `path` at `dpi` (25.4 gives one pixel per millimetre).
inline Raster RasterOfFile(const std::string& path, int page = 1, double dpi = 25.4) {
  const std::string out = path + ".raster";
  const std::string command = "pdftoppm -cropbox -gray -singlefile -r " + std::to_string(dpi) +
                              " -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                              path + "' '" + out + "'";
  Raster raster;
  if (std::system(command.c_str()) != 0) return raster;
  std::ifstream in(out + ".pgm", std::ios::binary);
  std::string magic;
  int max_level = 0;
  in >> magic >> raster.width >> raster.height >> max_level;
  in.get();
  raster.grey.resize(static_cast<std::size_t>(raster.width) * raster.height);
  in.read(reinterpret_cast<char*>(raster.grey.data()),
          static_cast<std::streamsize>(raster.grey.size()));
  std::filesystem::remove(out + ".pgm");
  return raster;
}

inline Raster RasterOfBytes(const std::string& pdf, int page = 1, double dpi = 25.4) {
  std::string path = (std::filesystem::temp_directory_path() / "imposer-raster-XXXXXX").string();
  const int fd = ::mkstemp(path.data());
  ::close(fd);
  std::ofstream(path, std::ios::binary) << pdf;
  Raster raster = RasterOfFile(path, page, dpi);
  std::filesystem::remove(path);
  return raster;
}

}  // namespace imposer::testing

/*
 * Renders one page of a PDF with pdftoppm into a PPM or PGM file beside it, reads that file back
 * into a Raster and deletes it. RasterOfBytes first writes the bytes to a temporary file and
 * always renders in grey.
 */
#include "testing/base/raster.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testing/base/command.hpp"

namespace imposer::testing {

Raster RasterOfFile(const std::string& path, int page, double dpi, Colours colours) {
  const bool rgb = colours == Colours::kRgb;
  const std::string out = path + ".raster";
  const std::string command = std::string("pdftoppm -cropbox ") + (rgb ? "" : "-gray ") +
                              "-singlefile -r " + std::to_string(dpi) + " -f " +
                              std::to_string(page) + " -l " + std::to_string(page) + " '" + path +
                              "' '" + out + "'";
  Raster raster;
  // A failed render gives a Raster of width and height 0 with no pixels.
  if (!RunCommand(command).Succeeded()) return raster;
  const std::string file = out + (rgb ? ".ppm" : ".pgm");
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int max_level = 0;
  in >> magic >> raster.width >> raster.height >> max_level;
  // Skips the one whitespace byte that ends the header, so the binary read starts at the first
  // pixel.
  in.get();
  const std::size_t pixels = static_cast<std::size_t>(raster.width) * raster.height;
  if (rgb) {
    raster.rgb.resize(pixels);
    in.read(reinterpret_cast<char*>(raster.rgb.data()), static_cast<std::streamsize>(pixels * 3));
    // Luma with weights 0.299, 0.587 and 0.114 in integer thousandths: white gives 255 × 1000 /
    // 1000 = 255, and pure red gives 255 × 299 / 1000 = 76.
    for (const auto& [r, g, b] : raster.rgb)
      raster.grey.push_back(static_cast<unsigned char>((r * 299 + g * 587 + b * 114) / 1000));
  } else {
    raster.grey.resize(pixels);
    in.read(reinterpret_cast<char*>(raster.grey.data()), static_cast<std::streamsize>(pixels));
  }
  std::filesystem::remove(file);
  return raster;
}

Raster RasterOfBytes(const std::string& pdf, int page, double dpi) {
  std::string path = (std::filesystem::temp_directory_path() / "imposer-raster-XXXXXX").string();
  const int fd = ::mkstemp(path.data());
  ::close(fd);
  std::ofstream(path, std::ios::binary) << pdf;
  Raster raster = RasterOfFile(path, page, dpi);
  std::filesystem::remove(path);
  return raster;
}

}  // namespace imposer::testing

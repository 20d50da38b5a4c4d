#pragma once
// The named paper sizes the service registers with the PDF library.
#include <string>

namespace imposer::utils {

// Registers the fixed paper sizes (Letter, Legal, A0 to A7 and the rest).
// Called once at start, before any request.
void RegisterPaperSizes();

struct StoredSize {
  std::string name;  // "customSize-595.27559x841.88976", with "L" appended for landscape
  double width;      // points, in the order given
  double height;
};

// Registers a custom size given in millimetres under a name made from its
// portrait dimensions in points, and returns that name and the points.
StoredSize storeSize(double width_mm, double height_mm);

}  // namespace imposer::utils

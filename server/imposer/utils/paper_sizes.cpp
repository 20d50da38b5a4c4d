/*
 * Registers paper sizes with the PDF library: a fixed table of US sizes in points, ISO A sizes
 * converted from millimetres, and on demand a custom size named after its portrait dimensions.
 * storeSize registers only the portrait orientation. A landscape request gets that name with "L"
 * appended, which the library's lookup answers with the sides swapped, as the tests show.
 */
#include "server/imposer/utils/paper_sizes.hpp"

#include <fmt/format.h>

#include <utility>

#include "pdf/vexlor/paper_sizes.hpp"

namespace imposer::utils {

void RegisterPaperSizes() {
  using vexlor::MmToPoints;
  struct Named {
    const char* name;
    vexlor::Dim size;
  };
  const Named sizes[] = {
      {"HalfLegal", {504, 612}},
      {"Statement", {396, 612}},
      {"Letter", {612, 792}},
      {"Legal", {612, 1008}},
      {"Ledger", {792, 1224}},
      {"LedgerExtra", {864, 1296}},
      // ISO 216, millimetres converted in double arithmetic.
      {"A0", {MmToPoints(841), MmToPoints(1189)}},
      {"A1", {MmToPoints(594), MmToPoints(841)}},
      {"A2", {MmToPoints(420), MmToPoints(594)}},
      {"A3", {MmToPoints(297), MmToPoints(420)}},
      {"A4", {MmToPoints(210), MmToPoints(297)}},
      {"A5", {MmToPoints(148), MmToPoints(210)}},
      {"A6", {MmToPoints(105), MmToPoints(148)}},
      {"A7", {MmToPoints(74), MmToPoints(105)}},
  };
  for (const Named& entry : sizes) vexlor::SetPaperSize(entry.name, entry.size);
}

StoredSize storeSize(double width_mm, double height_mm) {
  const double width = vexlor::MmToPoints(width_mm);
  const double height = vexlor::MmToPoints(height_mm);
  // A square is not landscape, because 100 × 100 gives a ratio of exactly 1.
  const bool landscape = width / height > 1;
  const double portrait_width = landscape ? height : width;
  const double portrait_height = landscape ? width : height;
  std::string name = fmt::format("customSize-{:.5f}x{:.5f}", portrait_width, portrait_height);
  vexlor::SetPaperSize(name, {portrait_width, portrait_height});
  // The "L" is appended after registering, so only the portrait size is stored. For example, 297 ×
  // 210 mm registers 595.27559x841.88976 and returns that name plus "L".
  if (landscape) name += 'L';
  return {std::move(name), width, height};
}

}  // namespace imposer::utils

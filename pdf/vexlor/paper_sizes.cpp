/*
 * Maps a paper name to its size in points by a linear search of a fixed table of portrait sizes. A
 * single trailing L or P is stripped first, and L swaps width and height.
 */
#include "pdf/vexlor/paper_sizes.hpp"

#include <array>
#include <utility>

namespace imposer::vexlor {
namespace {

// Each entry is stored portrait, so the landscape form is always a swap.
struct NamedSize {
  std::string_view name;
  Dim size;  // portrait: width not above height
};

// ISO 216 sizes are millimetres converted in double arithmetic.
constexpr std::array<NamedSize, 14> kPaperSizes{{
    {"HalfLegal", {504, 612}},
    {"Statement", {396, 612}},
    {"Letter", {612, 792}},
    {"Legal", {612, 1008}},
    {"Ledger", {792, 1224}},
    {"LedgerExtra", {864, 1296}},
    {"A0", {MmToPoints(841), MmToPoints(1189)}},
    {"A1", {MmToPoints(594), MmToPoints(841)}},
    {"A2", {MmToPoints(420), MmToPoints(594)}},
    {"A3", {MmToPoints(297), MmToPoints(420)}},
    {"A4", {MmToPoints(210), MmToPoints(297)}},
    {"A5", {MmToPoints(148), MmToPoints(210)}},
    {"A6", {MmToPoints(105), MmToPoints(148)}},
    {"A7", {MmToPoints(74), MmToPoints(105)}},
}};

}  // namespace

std::optional<Dim> LookupPaperSize(std::string_view name) {
  const bool landscape = name.ends_with('L');
  // Only one letter is stripped: "A4L" looks up A4 and turns it, while "A4LL" looks up "A4L" and
  // finds nothing. "L" alone looks up the empty name.
  if (landscape || name.ends_with('P')) name.remove_suffix(1);
  for (const NamedSize& entry : kPaperSizes) {
    if (entry.name != name) continue;
    const Dim size = entry.size;
    return landscape ? Dim{size.height, size.width} : size;
  }
  return std::nullopt;
}

}  // namespace imposer::vexlor

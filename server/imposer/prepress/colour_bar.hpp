#pragma once
// The colour control strip a press's densitometer or camera reads to set and
// hold the ink of every ink zone: sets of patches, one centred in each zone
// across the printed width.
#include <array>
#include <vector>

#include "pdf/vexlor/geometry.hpp"

namespace imposer::prepress {

// A patch filled in DeviceCMYK, each component from 0 to 1.
struct Patch {
  vexlor::Rect box;
  std::array<double, 4> cmyk{};
  friend bool operator==(const Patch&, const Patch&) = default;
};

// Patches are square; a set has two rows of them, and there is one set to
// an ink zone, the width of the press's ink keys.
inline constexpr double kPatchSize = vexlor::MmToPoints(5);
inline constexpr int kColourBarRows = 2;
inline constexpr double kInkZone = vexlor::MmToPoints(32);

// The patches of one set, upper row then lower row, left to right: solid C,
// M, Y, K, the overprints C+M and C+Y; the 50 % tints of C, M, Y and K, the
// three-colour grey beside K 50, and M+Y.
inline constexpr int kColourBarColumns = 6;
inline constexpr std::array<std::array<double, 4>, 12> kColourBarSet{{
    {1, 0, 0, 0},
    {0, 1, 0, 0},
    {0, 0, 1, 0},
    {0, 0, 0, 1},
    {1, 1, 0, 0},
    {1, 0, 1, 0},
    {0.5, 0, 0, 0},
    {0, 0.5, 0, 0},
    {0, 0, 0.5, 0},
    {0, 0, 0, 0.5},
    {0.5, 0.4, 0.4, 0},
    {0, 1, 1, 0},
}};

// The sets across `printed` (its left and right, points), in the band
// `band` (points): one set per whole ink zone of kInkZone in the printed
// width, at least one, the zones side by side centred on the printed width,
// each set centred in its zone and its rows centred in the band.
std::vector<Patch> PlaceColourBar(double printed_left, double printed_right,
                                  const vexlor::Rect& band);

}  // namespace imposer::prepress

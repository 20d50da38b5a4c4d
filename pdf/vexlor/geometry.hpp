#pragma once
// Lengths inside PDFs are points (1/72 inch); the service's records use millimetres.

namespace imposer::vexlor {

inline constexpr double kPointsPerMm = 2.8346456692913384;  // the double nearest to 72/25.4
inline constexpr double kMmPerPoint = 0.3527777777777778;   // the double nearest to 25.4/72

inline constexpr double MmToPoints(double mm) { return mm * kPointsPerMm; }
inline constexpr double PointsToMm(double points) { return points * kMmPerPoint; }

// The largest side of a page a PDF holds without a user unit: 14400 points,
// 200 inches, 5080 mm (ISO 32000's limit for readers).
inline constexpr double kMaxPageSidePoints = 14400;

struct Dim {
  double width = 0;
  double height = 0;
  friend bool operator==(const Dim&, const Dim&) = default;
};

// A normalised rectangle: lower-left corner first.
struct Rect {
  double llx = 0;
  double lly = 0;
  double urx = 0;
  double ury = 0;

  double Width() const { return urx - llx; }
  double Height() const { return ury - lly; }
  Dim Size() const { return {Width(), Height()}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// US Letter, what viewers assume for a page without a usable media box.
inline constexpr Rect kDefaultMediaBox{0, 0, 612, 792};

}  // namespace imposer::vexlor

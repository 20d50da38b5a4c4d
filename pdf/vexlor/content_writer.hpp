#pragma once
// Builds content-stream text: operators and operands separated by single
// spaces, every number printed with a fixed count of decimals. Plain text, so
// what a page draws can be tested as a string.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "pdf/vexlor/geometry.hpp"

namespace imposer::vexlor {

// A transformation matrix [a b c d e f] as the "cm" operator takes it.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

// Decimals used for each kind of operand.
inline constexpr int kMatrixDecimals = 5;
inline constexpr int kCoordinateDecimals = 2;  // rectangles, line coordinates, colour components

struct Rgb {
  double r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class ContentWriter {
 public:
  // Every method appends its text followed by one space.
  ContentWriter& Op(std::string_view op);
  ContentWriter& Number(double value, int decimals);
  ContentWriter& Name(std::string_view name);  // without the slash
  // A literal string, "(...)" with parentheses and backslashes escaped; the
  // bytes are taken as they are (the font's encoding gives them meaning).
  ContentWriter& String(std::string_view text);
  ContentWriter& Raw(std::string_view text);  // appended as it is, no space added

  ContentWriter& Save() { return Op("q"); }
  ContentWriter& Restore() { return Op("Q"); }
  ContentWriter& Concat(const Matrix& m);             // "a b c d e f cm", five decimals
  ContentWriter& DrawXObject(std::string_view name);  // "/name Do"
  ContentWriter& StrokeColour(const Rgb& c);          // "r g b RG"
  ContentWriter& FillColour(const Rgb& c);            // "r g b rg"
  ContentWriter& Rectangle(double x, double y, double w, double h);  // "x y w h re"
  ContentWriter& MoveTo(double x, double y);                         // "x y m"
  ContentWriter& LineTo(double x, double y);                         // "x y l"

  // The text, or ErrNumberNotFinite once any number was NaN or infinite:
  // PDF has no form for them, and a stream holding "nan" draws nothing, so
  // the content is refused rather than written.
  base::Result<std::string_view> Text() const;
  base::Result<std::string> Take();
  bool Empty() const { return text_.empty(); }

 private:
  std::string text_;
  bool non_finite_ = false;
};

}  // namespace imposer::vexlor

/*
 * Appends PDF content operators and operands to one string, each token followed by a space.
 * Numbers go through Number, which records a NaN or infinity instead of writing it, and then Text
 * and Take refuse the whole content. Composite operators such as Concat and Rectangle are built
 * from Number and Op, so their decimals come from kMatrixDecimals or kCoordinateDecimals.
 */
#include "pdf/vexlor/content_writer.hpp"

#include <fmt/format.h>

#include <cmath>
#include <iterator>

#include "pdf/vexlor/errors.hpp"

namespace imposer::vexlor {

ContentWriter& ContentWriter::Op(std::string_view op) {
  text_.append(op);
  text_.push_back(' ');
  return *this;
}

ContentWriter& ContentWriter::Number(double value, int decimals) {
  // The non-finite operand is left out entirely, so the text has a gap. The flag keeps that text
  // from ever being returned by Text or Take.
  if (!std::isfinite(value)) {
    non_finite_ = true;
    return *this;
  }
  // fmt's fixed form rounds the exact binary value as printf's %.Nf does.
  fmt::format_to(std::back_inserter(text_), "{:.{}f} ", value, decimals);
  return *this;
}

base::Result<std::string_view> ContentWriter::Text() const {
  if (non_finite_) return base::Fail(ErrNumberNotFinite());
  return std::string_view(text_);
}

base::Result<std::string> ContentWriter::Take() {
  if (non_finite_) return base::Fail(ErrNumberNotFinite());
  // Moves the text out. The writer's string is then valid but unspecified, so calls after Take
  // promise no content.
  return std::move(text_);
}

ContentWriter& ContentWriter::Name(std::string_view name) {
  text_.push_back('/');
  return Op(name);
}

ContentWriter& ContentWriter::String(std::string_view text) {
  text_.push_back('(');
  for (const char c : text) {
    // Only these three bytes are escaped in a literal string; every other byte goes out as it is.
    // For example, a(b becomes "(a\(b) ".
    if (c == '(' || c == ')' || c == '\\') text_.push_back('\\');
    text_.push_back(c);
  }
  text_.push_back(')');
  // Op with an empty operator appends just the separating space after the closing parenthesis.
  return Op("");
}

ContentWriter& ContentWriter::Raw(std::string_view text) {
  text_.append(text);
  return *this;
}

ContentWriter& ContentWriter::Concat(const Matrix& m) {
  for (double v : {m.a, m.b, m.c, m.d, m.e, m.f}) Number(v, kMatrixDecimals);
  return Op("cm");
}

// Name adds the slash and a space, so "Fm3" gives "/Fm3 Do ".
ContentWriter& ContentWriter::DrawXObject(std::string_view name) { return Name(name).Op("Do"); }

ContentWriter& ContentWriter::StrokeColour(const Rgb& c) {
  for (double v : {c.r, c.g, c.b}) Number(v, kCoordinateDecimals);
  return Op("RG");
}

ContentWriter& ContentWriter::FillColour(const Rgb& c) {
  for (double v : {c.r, c.g, c.b}) Number(v, kCoordinateDecimals);
  return Op("rg");
}

ContentWriter& ContentWriter::Rectangle(double x, double y, double w, double h) {
  for (double v : {x, y, w, h}) Number(v, kCoordinateDecimals);
  return Op("re");
}

ContentWriter& ContentWriter::MoveTo(double x, double y) {
  Number(x, kCoordinateDecimals).Number(y, kCoordinateDecimals);
  return Op("m");
}

ContentWriter& ContentWriter::LineTo(double x, double y) {
  Number(x, kCoordinateDecimals).Number(y, kCoordinateDecimals);
  return Op("l");
}

}  // namespace imposer::vexlor

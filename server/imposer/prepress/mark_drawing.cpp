#include "server/imposer/prepress/mark_drawing.hpp"

#include <string>

namespace imposer::prepress {

namespace {

constexpr int kDecimals = vexlor::kCoordinateDecimals;
// Dashes of fold marks: 3 points on, 2 off, so a mark shows three dashes.
constexpr double kFoldDashOn = 3;
constexpr double kFoldDashOff = 2;
// The distance of a cubic Bezier's control points from the ends of a
// quarter circle of radius 1.
constexpr double kQuarterArc = 0.5522847498;

void Segments(const std::vector<Segment>& segments, vexlor::ContentWriter& out) {
  for (const Segment& s : segments) out.MoveTo(s.x0, s.y0).LineTo(s.x1, s.y1);
  out.Op("S");
}

void Curve(vexlor::ContentWriter& out, std::initializer_list<double> points) {
  for (const double v : points) out.Number(v, kDecimals);
  out.Op("c");
}

void Targets(const std::vector<Target>& targets, vexlor::ContentWriter& out) {
  const double r = kTargetSize / 2;
  const double k = kQuarterArc * r;
  for (const Target& t : targets) {
    out.MoveTo(t.x + r, t.y);
    Curve(out, {t.x + r, t.y + k, t.x + k, t.y + r, t.x, t.y + r});
    Curve(out, {t.x - k, t.y + r, t.x - r, t.y + k, t.x - r, t.y});
    Curve(out, {t.x - r, t.y - k, t.x - k, t.y - r, t.x, t.y - r});
    Curve(out, {t.x + k, t.y - r, t.x + r, t.y - k, t.x + r, t.y});
    out.Op("h");
    out.MoveTo(t.x - r, t.y).LineTo(t.x + r, t.y);
    out.MoveTo(t.x, t.y - r).LineTo(t.x, t.y + r);
  }
  out.Op("S");
}

}  // namespace

MarkResources DrawMarks(const SheetMarks& marks, vexlor::ContentWriter& out) {
  MarkResources needed;
  if (marks == SheetMarks{}) return needed;
  needed.registration_colour = true;
  out.Save();
  out.Name(kRegistrationColourName).Op("CS").Number(1, 0).Op("SCN");
  out.Name(kRegistrationColourName).Op("cs").Number(1, 0).Op("scn");
  out.Number(kMarkLineWidth, kDecimals).Op("w");
  if (!marks.crop.empty()) Segments(marks.crop, out);
  if (!marks.registration.empty()) Targets(marks.registration, out);
  if (!marks.fold.empty()) {
    out.Raw("[").Number(kFoldDashOn, kDecimals).Number(kFoldDashOff, kDecimals).Raw("] ");
    out.Number(0, 0).Op("d");
    Segments(marks.fold, out);
  }
  if (marks.slug) {
    needed.slug_font = true;
    out.Op("BT").Name(kSlugFontName).Number(kSlugFontSize, kDecimals).Op("Tf");
    out.Number(marks.slug->x, kDecimals).Number(marks.slug->y, kDecimals).Op("Td");
    out.String(marks.slug->text).Op("Tj").Op("ET");
  }
  out.Restore();
  return needed;
}

vexlor::Array RegistrationColourSpace() {
  const vexlor::Dict tint{{"FunctionType", 2},
                          {"Domain", vexlor::RealArray({0, 1})},
                          {"C0", vexlor::RealArray({0, 0, 0, 0})},
                          {"C1", vexlor::RealArray({1, 1, 1, 1})},
                          {"N", 1}};
  return {vexlor::Name{"Separation"}, vexlor::Name{"All"}, vexlor::Name{"DeviceCMYK"}, tint};
}

base::Result<vexlor::Dict> AddMarkResources(vexlor::Document& doc, const MarkResources& needed) {
  vexlor::Dict resources;
  if (needed.registration_colour) {
    auto colour = doc.Add(RegistrationColourSpace());
    if (!colour) return base::Fail(colour.error());
    resources.Set("ColorSpace", vexlor::Dict{{std::string(kRegistrationColourName), *colour}});
  }
  if (needed.slug_font) {
    // Unembedded Helvetica, as text stamps name it.
    auto font = doc.Add(vexlor::Dict{{"Type", vexlor::Name{"Font"}},
                                     {"Subtype", vexlor::Name{"Type1"}},
                                     {"BaseFont", vexlor::Name{"Helvetica"}},
                                     {"Encoding", vexlor::Name{"WinAnsiEncoding"}}});
    if (!font) return base::Fail(font.error());
    resources.Set("Font", vexlor::Dict{{std::string(kSlugFontName), *font}});
  }
  return resources;
}

}  // namespace imposer::prepress

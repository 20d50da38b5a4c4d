#include "server/imposer/prepress/mark_drawing.hpp"

#include <memory>
#include <string>

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <vector>

#include "pdf/text/line_pdf.hpp"
#include "server/api/utf8.hpp"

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

// `utf8` as a PDF text string in hex: UTF-16BE after its byte order mark.
std::string Utf16HexString(std::string_view utf8) {
  std::string hex = "<FEFF";
  const auto unit = [&](std::uint32_t u) { hex += fmt::format("{:04X}", u); };
  for (std::size_t at = 0; at < utf8.size();) {
    const api::utf8::Rune rune = api::utf8::Decode(utf8, at);
    at += rune.size;
    const std::uint32_t c = rune.value;
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return hex + ">";
}

// The slug, its name and details read along its baseline; a name Helvetica
// lacks is the name's form, the details following it.
void Slug(const SlugLine& line, vexlor::ContentWriter& out, MarkResources& needed) {
  needed.slug_font = true;
  const auto font = [&] {
    out.Op("BT").Name(kSlugFontName).Number(kSlugFontSize, kDecimals).Op("Tf");
  };
  if (line.name.win_ansi && !line.turned) {
    font();
    out.Number(line.x, kDecimals).Number(line.y, kDecimals).Op("Td");
    out.String(*line.name.win_ansi + line.details.text).Op("Tj").Op("ET");
    return;
  }
  const double c = line.turned ? 0 : 1;
  const double s = line.turned ? 1 : 0;
  double advance = 0;
  if (!line.name.win_ansi) {
    needed.slug_name_form = true;
    // The name's text as written, for readers that would otherwise take a
    // right-to-left run in a left-to-right line glyph by glyph.
    out.Name("Span").Raw("<</ActualText ").Raw(Utf16HexString(line.name.utf8)).Raw(">> ");
    out.Op("BDC");
    out.Save().Concat({c, s, -s, c, line.x, line.y}).Concat({1, 0, 0, 1, 0, -line.name.descent});
    out.DrawXObject(kSlugNameFormName).Restore().Op("EMC");
    advance = line.name.width;
  }
  font();
  for (const double v : {c, s, -s, c, line.x + c * advance, line.y + s * advance})
    out.Number(v, kDecimals);
  out.Op("Tm");
  out.String(line.name.win_ansi.value_or("") + line.details.text).Op("Tj").Op("ET");
}

// Rectangles filled in DeviceCMYK, each colour set once for a run of
// rectangles of that colour.
void Fills(const std::vector<Patch>& patches, vexlor::ContentWriter& out) {
  out.Save();
  const std::array<double, 4>* colour = nullptr;
  for (const Patch& p : patches) {
    if (!colour || *colour != p.cmyk) {
      if (colour) out.Op("f");
      colour = &p.cmyk;
      for (const double v : p.cmyk) out.Number(v, kDecimals);
      out.Op("k");
    }
    for (const double v : {p.box.llx, p.box.lly, p.box.Width(), p.box.Height()})
      out.Number(v, kDecimals);
    out.Op("re");
  }
  if (colour) out.Op("f");
  out.Restore();
}

}  // namespace

MarkResources DrawMarks(const SheetMarks& marks, vexlor::ContentWriter& out) {
  MarkResources needed;
  // Patches and collating marks print in process colours: they are drawn
  // before, and apart from, the marks in the registration colour.
  std::vector<Patch> fills = marks.colour_bar;
  for (const vexlor::Rect& r : marks.collating) fills.push_back({r, {0, 0, 0, 1}});
  if (!fills.empty()) Fills(fills, out);
  const SheetMarks registration{.crop = marks.crop,
                                .fold = marks.fold,
                                .registration = marks.registration,
                                .slug = marks.slug};
  if (registration == SheetMarks{}) return needed;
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
  if (marks.slug) Slug(*marks.slug, out, needed);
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

base::Result<vexlor::Dict> AddMarkResources(vexlor::Document& doc, const MarkResources& needed,
                                            const SlugName& slug_name) {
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
  if (needed.slug_name_form) {
    auto line = text::RenderLine(slug_name.utf8, kSlugFontSize);
    if (!line) return base::Fail(line.error());
    auto source = vexlor::Document::Read(vexlor::SourceFile::InMemory(
        std::make_shared<const std::string>(std::move(line->bytes)), "slug name"));
    if (!source) return base::Fail(source.error());
    auto form = doc.ImportPageAsForm(*source, 1);
    if (!form) return base::Fail(form.error());
    resources.Set("XObject", vexlor::Dict{{std::string(kSlugNameFormName), form->ref}});
  }
  return resources;
}

}  // namespace imposer::prepress

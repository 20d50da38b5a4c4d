#include "server/imposer/prepress/sheet_fit.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "pdf/vexlor/standard_font.hpp"
#include "server/api/records.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer::prepress {

namespace {

// How far a mark may reach past the sheet's edge: the sizes' tolerance.
constexpr double kTolerance = vexlor::MmToPoints(0.001);

// The layout area, which marks may reach past by the sizes' tolerance.
struct Sheet {
  vexlor::Rect area;
  bool Holds(const vexlor::Rect& r) const {
    return r.llx >= area.llx - kTolerance && r.lly >= area.lly - kTolerance &&
           r.urx <= area.urx + kTolerance && r.ury <= area.ury + kTolerance;
  }
  bool Holds(const SheetMarks& marks) const {
    return marks == SheetMarks{} || Holds(MarksBounds(marks));
  }
};

// The sheet that holds the side of `layout` at `origin` with `marks`, centred.
vexlor::Dim NeedAround(const SideLayout& layout, Offset origin, const SheetMarks& marks) {
  if (marks == SheetMarks{}) return layout.size;
  const vexlor::Rect box = MarksBounds(marks);
  const double across = std::max({0.0, origin.x - box.llx, box.urx - origin.x - layout.size.width});
  const double down = std::max({0.0, origin.y - box.lly, box.ury - origin.y - layout.size.height});
  return {layout.size.width + 2 * across, layout.size.height + 2 * down};
}

// How long a slug starting where `line` does may be on `sheet`: up to the
// sheet's edge, or to the first target of `marks` across its path.
double SlugRoom(const SlugLine& line, const SheetMarks& marks, const Sheet& sheet) {
  const vexlor::StandardFont font = *vexlor::FindStandardFont("Helvetica");
  const double above = font.ascender * kSlugFontSize / 1000;
  const double below = -font.descender * kSlugFontSize / 1000;
  const double radius = kTargetSize / 2 + kMarkLineWidth / 2;
  // The line's extent across its path, and where it starts along it.
  const double low = line.turned ? line.x - above : line.y - below;
  const double high = line.turned ? line.x + below : line.y + above;
  const double start = line.turned ? line.y : line.x;
  double end = (line.turned ? sheet.area.ury : sheet.area.urx) + kTolerance;
  for (const Target& t : marks.registration) {
    const double across = line.turned ? t.x : t.y;
    const double along = line.turned ? t.y : t.x;
    if (across + radius > low && across - radius < high && along > start)
      end = std::min(end, along - radius - kMarkBandGap);
  }
  return end - start;
}

// Up to the next tenth of a millimetre, the precision sizes are printed with,
// so that a sheet of the size printed holds what is needed. The millionth
// taken off first is the noise of converting from points, not a size.
double UpToShownTenth(double mm) { return std::ceil((mm - 1e-6) * 10) / 10; }

}  // namespace

FittedMarks FitMarks(const SideLayout& layout, const SheetArea& area, const MarkOptions& options,
                     std::string_view name, const SlugDetailsText& details) {
  const Sheet sheet{area.layout};
  const Offset origin{area.layout.llx + (area.layout.Width() - layout.size.width) / 2,
                      area.layout.lly + (area.layout.Height() - layout.size.height) / 2};
  FittedMarks fitted{.origin = origin};
  fitted.placement.colour_bar_band = area.colour_bar;
  const auto place = [&](const MarkOptions& asked, const SlugName& slug_name) {
    return PlaceMarks(layout, origin, asked, fitted.placement, slug_name, details);
  };
  const auto note = [&](std::string_view mark) {
    if (fitted.misfit.empty()) fitted.misfit = mark;
  };
  if (!sheet.Holds(place({.crop = options.crop}, {}))) note("crop marks");
  if (!sheet.Holds(place({.fold = options.fold}, {}))) note("fold marks");
  if (options.registration) {
    for (std::size_t side = 0; side < 4; ++side) {
      const Target target = place({.registration = true}, {}).registration[side];
      if (sheet.Holds(SheetMarks{.registration = {target}})) continue;
      fitted.placement.targets[side] = TargetSpot::kBesideCropMarks;
      const Target beside = place({.registration = true}, {}).registration[side];
      if (!sheet.Holds(SheetMarks{.registration = {beside}})) note("registration marks");
    }
  }
  if (options.slug) {
    const SlugName shortest = MeasureSlugName("\u2026");
    const SheetMarks targets = place({.registration = options.registration}, {});
    bool placed = false;
    for (const SlugSpot spot :
         {SlugSpot::kBelowTargets, SlugSpot::kBelowCropMarks, SlugSpot::kAlongLeftSide}) {
      fitted.placement.slug = spot;
      const SlugLine line = *place({.slug = true}, shortest).slug;
      const double room = SlugRoom(line, targets, sheet);
      if (room < line.Length() || !sheet.Holds(SheetMarks{.slug = line})) continue;
      fitted.slug_name = FitSlugName(name, room - (line.Length() - shortest.width));
      placed = true;
      break;
    }
    if (!placed) {
      fitted.placement.slug = SlugSpot::kBelowCropMarks;
      fitted.slug_name = shortest;
      note("slug");
    }
  }
  MarkOptions around = options;
  around.colour_bar = false;
  fitted.need = NeedAround(layout, origin, place(around, fitted.slug_name));
  if (options.colour_bar) {
    // In its own band, the bar needs only to lie across the sheet.
    const vexlor::Rect bar = MarksBounds(place({.colour_bar = true}, {}));
    if (bar.llx < -kTolerance || bar.urx > area.sheet.width + kTolerance ||
        area.colour_bar.Height() < ColourBarBand() - kTolerance)
      note("colour bar");
  }
  return fitted;
}

base::Result<void> CheckSheetHoldsMarks(const FittedMarks& fitted, const SheetArea& area) {
  const api::Size need = utils::ToMm(fitted.need);
  const vexlor::Dim layout = area.layout.Size();
  const api::Size have = utils::ToMm({std::max(0.0, layout.width), std::max(0.0, layout.height)});
  if (fitted.misfit.empty() && !need.LargerWithTol(have)) return {};
  const api::Size shown{UpToShownTenth(need.width), UpToShownTenth(need.height)};
  std::string text =
      area.Whole()
          ? fmt::format("imposed area with marks must fit on the sheet. needed:{}, sheet:{}mm",
                        shown.String(), have.String())
          : fmt::format(
                "imposed area with marks must fit on the sheet less {}. needed:{}, "
                "available:{}mm",
                area.taken, shown.String(), have.String());
  if (!fitted.misfit.empty()) text += fmt::format(", no room for the {}", fitted.misfit);
  return base::Fail(std::move(text));
}

MarkOptions MarkOptionsOf(const api::Prepress& prepress) {
  const api::PrepressMarks& marks = prepress.marks.value;
  return {.crop = marks.crop.Or(false),
          .fold = marks.fold.Or(false),
          .registration = marks.registration.Or(false),
          .slug = marks.slug.Or(false),
          .colour_bar = marks.colourBar.Or(false),
          .collating = marks.collating.Or(false)};
}

vexlor::Dim MarksReach(double bleed, const MarkOptions& options) {
  const SideLayout one_cell =
      LayOutSide({vexlor::MmToPoints(10), vexlor::MmToPoints(10)}, {.grid = {1, 1}}, bleed);
  // A sheet with room for every mark in its first place.
  const vexlor::Dim roomy{vexlor::MmToPoints(100000), vexlor::MmToPoints(100000)};
  const vexlor::Dim need = FitMarks(one_cell, AreaOf(roomy, {}), options, "", {}).need;
  return {need.width - one_cell.size.width, need.height - one_cell.size.height};
}

}  // namespace imposer::prepress

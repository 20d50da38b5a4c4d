// Where the marks that can move go on a sheet, and when a sheet is refused.
#include "server/imposer/prepress/sheet_fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace imposer::prepress {
namespace {

using vexlor::MmToPoints;
using vexlor::Rect;

// Converts each side from millimetres to points on its own.
vexlor::Dim Mm(double w, double h) { return {MmToPoints(w), MmToPoints(h)}; }

// A5 pages 4-up as a booklet bound at the side, with 3 mm of bleed: a fold
// between the columns, a cut between the rows; 302 x 432 mm, its trim 296 x 426.
SideLayout A5FourUp() {
  // Width is 148 + 148 + 3 + 3 = 302 mm, as a fold opens no gap. Height is 210 + 210 + 3 + 3 plus
  // a 6 mm gap at the cut, 432 mm.
  return LayOutSide(Mm(148, 210),
                    {.grid = {2, 2}, .horizontal = {LineKind::kCut}, .vertical = {LineKind::kFold}},
                    MmToPoints(3));
}

// Around the 302 x 432 mm side this leaves (320 - 302) / 2 = 9 mm left and right, and (450 - 432)
// / 2 = 9 mm above and below.
const vexlor::Dim kSra3 = Mm(320, 450);
// Measured once for every test; value() assumes the measure succeeds.
const SlugDetailsText kDetails =
    MeasureSlugDetails(" | sheet 12 of 12 | front | 4-up booklet side").value();

// For A5FourUp on SRA3 both offsets are 9 mm, in points.
Offset Centred(const SideLayout& layout, vexlor::Dim sheet) {
  return {(sheet.width - layout.size.width) / 2, (sheet.height - layout.size.height) / 2};
}

// The comparisons are strict, so rectangles that only share an edge do not count as overlapping.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.llx < b.urx && a.urx > b.llx && a.lly < b.ury && a.ury > b.lly;
}

// Reaches half the target size plus half the stroke width from the centre, so the outer edge of
// the stroke is inside the box.
Rect TargetBox(const Target& t) {
  const double r = kTargetSize / 2 + kMarkLineWidth / 2;
  return {t.x - r, t.y - r, t.x + r, t.y + r};
}

TEST(FitMarks, EveryMarkOfTheA5BookletFitsTheSheetMadeForIt) {
  const SideLayout layout = A5FourUp();
  const Offset origin = Centred(layout, kSra3);
  const Rect side{origin.x, origin.y, origin.x + layout.size.width, origin.y + layout.size.height};
  // bits runs over the 15 non-empty sets of marks: bit 0 crop, 1 fold, 2 registration, 3 slug;
  // e.g. bits 9 is crop and slug.
  for (int bits = 1; bits < 16; ++bits) {
    const MarkOptions options{.crop = (bits & 1) != 0,
                              .fold = (bits & 2) != 0,
                              .registration = (bits & 4) != 0,
                              .slug = (bits & 8) != 0};
    SCOPED_TRACE(bits);
    const FittedMarks fitted =
        FitMarks(layout, AreaOf(kSra3, {}), options, "brochure.pdf", kDetails);
    EXPECT_EQ(fitted.misfit, "");
    EXPECT_TRUE(CheckSheetHoldsMarks(fitted, AreaOf(kSra3, {})));
    // The 1e-6 point margin absorbs rounding from the millimetre conversions.
    EXPECT_LE(fitted.need.width, kSra3.width + 1e-6);
    EXPECT_LE(fitted.need.height, kSra3.height + 1e-6);
    // Marks go where FitMarks chose, around the side centred as it would be on the sheet.
    const SheetMarks marks =
        PlaceMarks(layout, origin, options, fitted.placement, fitted.slug_name, kDetails);
    // The union of every mark must lie between 0 and the sheet's width and height.
    const Rect all = MarksBounds(marks);
    EXPECT_GE(all.llx, 0);
    EXPECT_GE(all.lly, 0);
    EXPECT_LE(all.urx, kSra3.width);
    EXPECT_LE(all.ury, kSra3.height);
    // Registration targets must clear the side's artwork and, when present, the slug.
    for (const Target& t : marks.registration) {
      EXPECT_FALSE(Overlaps(TargetBox(t), side)) << t.x << "," << t.y;
      if (marks.slug) EXPECT_FALSE(Overlaps(TargetBox(t), MarksBounds({.slug = marks.slug})));
    }
    if (marks.slug) {
      EXPECT_FALSE(Overlaps(MarksBounds({.slug = marks.slug}), side));
      EXPECT_EQ(marks.slug->name.utf8, "brochure.pdf") << "not shortened";
    }
  }
}

TEST(FitMarks, MarksThatFitWhereTheyAlwaysWentStayThere) {
  const SideLayout layout = A5FourUp();
  constexpr MarkOptions kAll{.crop = true, .fold = true, .registration = true, .slug = true};
  // 360 x 500 mm leaves 29 mm left and right and 34 mm above and below, where the default
  // placement is expected to be kept.
  const FittedMarks roomy =
      FitMarks(layout, AreaOf(Mm(360, 500), {}), kAll, "brochure.pdf", kDetails);
  EXPECT_EQ(roomy.misfit, "");
  EXPECT_EQ(roomy.placement, MarkPlacement{});
  // On SRA3 the targets move into the crop marks' band and the slug below it.
  const FittedMarks sra3 = FitMarks(layout, AreaOf(kSra3, {}), kAll, "brochure.pdf", kDetails);
  for (const TargetSpot spot : sra3.placement.targets)
    EXPECT_EQ(spot, TargetSpot::kBesideCropMarks);
  EXPECT_EQ(sra3.placement.slug, SlugSpot::kBelowCropMarks);
  // Crop and fold marks alone need no other place.
  EXPECT_EQ(FitMarks(layout, AreaOf(kSra3, {}), {.crop = true, .fold = true}, "", {}).placement,
            MarkPlacement{});
}

TEST(FitMarks, ALongNameIsShortenedInTheMiddleNeverRefused) {
  const SideLayout layout = A5FourUp();
  std::string name;
  // 10 pieces of 10 characters (0 to 9) and 30 of 11 (10 to 39) make 430, plus 9 for "final.pdf":
  // 439 characters, too wide even for the larger sheet.
  for (int i = 0; i < 40; ++i) name += "chapter-" + std::to_string(i) + "_";
  name += "final.pdf";
  for (const vexlor::Dim sheet : {kSra3, Mm(360, 500)}) {
    const FittedMarks fitted =
        FitMarks(layout, AreaOf(sheet, {}), {.crop = true, .slug = true}, name, kDetails);
    EXPECT_EQ(fitted.misfit, "");
    EXPECT_TRUE(CheckSheetHoldsMarks(fitted, AreaOf(sheet, {})));
    const std::string& shown = fitted.slug_name.utf8;
    EXPECT_LT(shown.size(), name.size());
    EXPECT_TRUE(shown.starts_with("chapter-0_chapter-1_")) << shown;
    EXPECT_TRUE(shown.ends_with("_final.pdf")) << shown;
    EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
    // The ellipsis has a WinAnsi code, so the shortened name keeps Helvetica.
    EXPECT_EQ(fitted.slug_name.win_ansi.has_value(), true) << "the ellipsis is in WinAnsi";
    // Only the slug is drawn, so the bounds below are the slug's alone.
    const SheetMarks marks = PlaceMarks(layout, Centred(layout, sheet), {.slug = true},
                                        fitted.placement, fitted.slug_name, kDetails);
    EXPECT_LE(MarksBounds(marks).urx, sheet.width);
    // Within 5 mm of the edge: the name keeps as many characters as fit, not far fewer.
    EXPECT_GT(MarksBounds(marks).urx, sheet.width - MmToPoints(5)) << "uses the room it has";
  }
}

TEST(FitMarks, ASheetTooSmallForAMarkIsRefusedNamingIt) {
  const SideLayout layout = A5FourUp();  // 302 x 432 mm
  struct Case {
    vexlor::Dim sheet;
    MarkOptions options;
    const char* misfit;
  };
  // 312 x 442 leaves 5 mm each side, 308 x 438 leaves 3 mm and 314 x 444 leaves 6 mm. With fold
  // and registration both asked for, the misfit expected is the fold marks.
  const Case cases[] = {
      {Mm(312, 442), {.crop = true}, "crop marks"},
      {Mm(312, 442), {.fold = true, .registration = true}, "fold marks"},
      {Mm(308, 438), {.registration = true}, "registration marks"},
      {Mm(314, 444), {.crop = true, .slug = true}, "slug"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.misfit);
    const FittedMarks fitted =
        FitMarks(layout, AreaOf(c.sheet, {}), c.options, "job.pdf", kDetails);
    EXPECT_EQ(fitted.misfit, c.misfit);
    auto checked = CheckSheetHoldsMarks(fitted, AreaOf(c.sheet, {}));
    ASSERT_FALSE(checked);
    // The text must begin with the fixed rule and end with the missing mark's name after "mm, no
    // room for the ".
    EXPECT_TRUE(checked.error().text().starts_with(
        "imposed area with marks must fit on the sheet. needed:"))
        << checked.error().text();
    EXPECT_TRUE(checked.error().text().ends_with(std::string("mm, no room for the ") + c.misfit))
        << checked.error().text();
  }
}

TEST(CheckSheetHoldsMarks, NamesBothSizesTheNeededRoundedUp) {
  // Equal sizes fit, and so does a need 0.0009 mm over the sheet's width.
  EXPECT_TRUE(CheckSheetHoldsMarks({.need = Mm(320, 450)}, AreaOf(Mm(320, 450), {})));
  EXPECT_TRUE(CheckSheetHoldsMarks({.need = Mm(320.0009, 300)}, AreaOf(Mm(320, 450), {})));
  // The needed size is rounded up, so that a sheet of the size printed fits.
  struct Case {
    FittedMarks fitted;
    vexlor::Dim sheet;
    const char* text;
    vexlor::Dim printed_needed;
  };
  // Sizes print to a tenth of a millimetre, rounded up: 320.01 gives 320.1 and 459.94 gives 460.0,
  // while an exact 459.9 stays 459.9.
  for (const Case& c : {
           Case{{.need = Mm(320.01, 300)},
                Mm(320, 450),
                "imposed area with marks must fit on the sheet. needed:320.1x300.0, "
                "sheet:320.0x450.0mm",
                Mm(320.1, 300)},
           Case{{.need = Mm(310, 459.94)},
                Mm(320, 450),
                "imposed area with marks must fit on the sheet. needed:310.0x460.0, "
                "sheet:320.0x450.0mm",
                Mm(310, 460)},
           Case{{.need = Mm(324.04, 459.9)},
                Mm(320, 450),
                "imposed area with marks must fit on the sheet. needed:324.1x459.9, "
                "sheet:320.0x450.0mm",
                Mm(324.1, 459.9)},
           Case{{.need = Mm(310, 440), .misfit = "slug"},
                Mm(320, 450),
                "imposed area with marks must fit on the sheet. needed:310.0x440.0, "
                "sheet:320.0x450.0mm, no room for the slug",
                Mm(310, 440)},
       }) {
    auto checked = CheckSheetHoldsMarks(c.fitted, AreaOf(c.sheet, {}));
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().text(), c.text);
    // For a refusal by size, a sheet of the printed needed size must hold the need, which shows
    // the rounding is upward; a misfit fails whatever the sheet, so it is skipped.
    if (c.fitted.misfit.empty())
      EXPECT_TRUE(CheckSheetHoldsMarks({.need = c.fitted.need}, AreaOf(c.printed_needed, {})))
          << c.text;
  }
}

}  // namespace
}  // namespace imposer::prepress

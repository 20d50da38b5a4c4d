// Where marks go around a placed side, and whether a sheet holds them.
#include "server/imposer/prepress/marks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "server/imposer/prepress/slug_text.hpp"
#include "testing/server/catalogue_entries.hpp"

namespace imposer::prepress {
namespace {

using testing::EveryEntryAndBinding;
using vexlor::MmToPoints;
using vexlor::Rect;

constexpr MarkOptions kAll{.crop = true, .fold = true, .registration = true, .slug = true};

// The marks where they go first, the slug `name` alone.
SheetMarks Place(const SideLayout& layout, Offset origin, const MarkOptions& options,
                 std::string_view name = "", const MarkPlacement& placement = {}) {
  return PlaceMarks(layout, origin, options, placement, MeasureSlugName(name), {});
}

// 4-up long: a cut between the rows, a fold between the columns; cells of
// 100 x 200 with a bleed of 3, the side at (50, 60) on the sheet.
SideLayout FourUpLong(double bleed) {
  return LayOutSide({100, 200},
                    {.grid = {2, 2}, .horizontal = {LineKind::kCut}, .vertical = {LineKind::kFold}},
                    bleed);
}

TEST(PlaceMarks, FourUpLong) {
  const SheetMarks marks = Place(FourUpLong(3), {50, 60}, kAll, "job.pdf");
  // Grid trim on the sheet: x 53 to 253 (fold at 153), y 63 to 469 (cut from 263 to 269).
  const double a = kMarkMinOffset, b = kMarkMinOffset + kMarkLength;
  EXPECT_EQ(marks.crop, (std::vector<Segment>{
                            {53, 469 + a, 53, 469 + b},
                            {53, 63 - a, 53, 63 - b},
                            {253, 469 + a, 253, 469 + b},
                            {253, 63 - a, 253, 63 - b},
                            {53 - a, 469, 53 - b, 469},
                            {253 + a, 469, 253 + b, 469},
                            {53 - a, 269, 53 - b, 269},
                            {253 + a, 269, 253 + b, 269},
                            {53 - a, 263, 53 - b, 263},
                            {253 + a, 263, 253 + b, 263},
                            {53 - a, 63, 53 - b, 63},
                            {253 + a, 63, 253 + b, 63},
                        }));
  EXPECT_EQ(marks.fold,
            (std::vector<Segment>{{153, 469 + a, 153, 469 + b}, {153, 63 - a, 153, 63 - b}}));
  const double t = b + kMarkBandGap + kTargetSize / 2;
  EXPECT_EQ(marks.registration,
            (std::vector<Target>{{153, 469 + t}, {253 + t, 266}, {153, 63 - t}, {53 - t, 266}}));
  ASSERT_TRUE(marks.slug);
  EXPECT_EQ(marks.slug->x, 53);
  EXPECT_DOUBLE_EQ(marks.slug->y, 63 - b - 2 * kMarkBandGap - kTargetSize - 0.718 * kSlugFontSize);
  EXPECT_EQ(marks.slug->name.utf8, "job.pdf");
  EXPECT_FALSE(marks.slug->turned);
}

TEST(PlaceMarks, WithoutBleedTheTwoTrimsOfACutShareOneMark) {
  // Seven rows: with A5 heights, 5 h + h and 6 h differ in the last bit.
  for (const double height : {200.0, 595.28}) {
    SCOPED_TRACE(height);
    const SideLayout layout = LayOutSide({100, height},
                                         {.grid = {2, 7},
                                          .horizontal = std::vector<LineKind>(6, LineKind::kCut),
                                          .vertical = {LineKind::kFold}},
                                         0);
    const SheetMarks marks = Place(layout, {0, 0}, {.crop = true});
    std::vector<double> ys;
    for (const Segment& s : marks.crop)
      if (s.y0 == s.y1) ys.push_back(s.y0);
    ASSERT_EQ(ys.size(), 8 * 2u);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(ys[2 * i], (7 - i) * height, 1e-9);
  }
}

TEST(PlaceMarks, BleedWiderThanTheMinimumPushesMarksOut) {
  const double bleed = MmToPoints(10);
  const SheetMarks marks = Place(FourUpLong(bleed), {0, 0}, {.crop = true});
  ASSERT_FALSE(marks.crop.empty());
  const Segment& first = marks.crop.front();  // above the left edge
  const double top = FourUpLong(bleed).GridTrim().ury;
  EXPECT_DOUBLE_EQ(first.y0, top + bleed);
  EXPECT_DOUBLE_EQ(first.y1, top + bleed + kMarkLength);
}

TEST(PlaceMarks, EachOptionAddsOnlyItsMarks) {
  const SideLayout layout = FourUpLong(3);
  EXPECT_EQ(Place(layout, {}, {}, "x"), SheetMarks{});
  const SheetMarks all = Place(layout, {}, kAll, "x");
  EXPECT_EQ(Place(layout, {}, {.crop = true}, "x"), SheetMarks{.crop = all.crop});
  EXPECT_EQ(Place(layout, {}, {.fold = true}, "x"), SheetMarks{.fold = all.fold});
  EXPECT_EQ(Place(layout, {}, {.registration = true}, "x"),
            SheetMarks{.registration = all.registration});
  EXPECT_EQ(Place(layout, {}, {.slug = true}, "x"), SheetMarks{.slug = all.slug});
}

TEST(PlaceMarks, TargetsBesideTheCropMarksKeepClearOfEveryMarkAndTheSide) {
  // Grid trim on the sheet: x 53 to 253 (fold at 153), y 63 to 469 (cut from 263 to 269).
  const MarkPlacement beside{
      .targets = {TargetSpot::kBesideCropMarks, TargetSpot::kBesideCropMarks,
                  TargetSpot::kBesideCropMarks, TargetSpot::kBesideCropMarks},
      .slug = SlugSpot::kBelowCropMarks};
  const SheetMarks marks = Place(FourUpLong(3), {50, 60}, kAll, "job.pdf", beside);
  const double c = kMarkMinOffset + kTargetSize / 2 + kMarkLineWidth / 2;
  // Top and bottom: in the middle of the left column, the fold being the
  // middle of the side; left and right: in the middle of the lower row, the
  // cut's gap being the middle.
  EXPECT_EQ(marks.registration,
            (std::vector<Target>{{103, 469 + c}, {253 + c, 163}, {103, 63 - c}, {53 - c, 163}}));
  const double r = kTargetSize / 2 + kMarkLineWidth / 2;
  for (const Target& t : marks.registration)
    for (const auto* list : {&marks.crop, &marks.fold})
      for (const Segment& s : *list) {
        const double dx = std::max({0.0, std::min(s.x0, s.x1) - t.x, t.x - std::max(s.x0, s.x1)});
        const double dy = std::max({0.0, std::min(s.y0, s.y1) - t.y, t.y - std::max(s.y0, s.y1)});
        EXPECT_GT(std::hypot(dx, dy), r) << t.x << "," << t.y << " " << s.x0 << "," << s.y0;
      }
  // The slug just below the crop marks' band, under the bottom target.
  ASSERT_TRUE(marks.slug);
  EXPECT_DOUBLE_EQ(marks.slug->y,
                   63 - kMarkMinOffset - kMarkLength - kMarkBandGap - 0.718 * kSlugFontSize);
  EXPECT_LT(MarksBounds({.slug = marks.slug}).ury, 63 - c - r);
}

TEST(PlaceMarks, SlugAlongTheLeftSideReadsUpwardsBeyondTheCropMarks) {
  const SheetMarks marks = Place(FourUpLong(3), {50, 60}, {.crop = true, .slug = true}, "job.pdf",
                                 {.slug = SlugSpot::kAlongLeftSide});
  ASSERT_TRUE(marks.slug);
  EXPECT_TRUE(marks.slug->turned);
  EXPECT_DOUBLE_EQ(marks.slug->y, 63);
  const Rect slug = MarksBounds({.slug = marks.slug});
  const Rect crop = MarksBounds({.crop = marks.crop});
  EXPECT_NEAR(slug.urx, 53 - kMarkMinOffset - kMarkLength - kMarkBandGap, 1e-9);
  EXPECT_LT(slug.urx, crop.llx + kMarkLength);  // beyond the left crop marks
  EXPECT_NEAR(slug.ury - slug.lly, marks.slug->Length(), 1e-9);
}

// Whether two boxes share more than an edge (give or take rounding).
bool Overlaps(const Rect& a, const Rect& b) {
  constexpr double e = 1e-9;
  return a.llx < b.urx - e && a.urx > b.llx + e && a.lly < b.ury - e && a.ury > b.lly + e;
}

// Positions that differ only by rounding, as the trims of two cells meeting at a fold, made one.
double Rounded(double v) { return std::round(v * 1e6) / 1e6; }
Rect Box(const Segment& s) {
  return {std::min(s.x0, s.x1), std::min(s.y0, s.y1), std::max(s.x0, s.x1), std::max(s.y0, s.y1)};
}

// For every entry: crop marks extend exactly the trim edges beyond which a
// page keeps bleed (its clip reaches past the trim), fold marks exactly the
// edges where it does not, and no mark reaches onto the side.
TEST(PlaceMarks, FollowTheLayoutOfEveryEntryAndStayOffTheSide) {
  const Offset origin{30, 40};
  for (const auto& c : EveryEntryAndBinding()) {
    for (const double bleed : {MmToPoints(3), MmToPoints(12)}) {
      SCOPED_TRACE(c.Name() + " bleed " + std::to_string(bleed));
      const SideLayout layout =
          LayOutSide({300, 400}, ClassifyGridLines(c.entry, c.binding), bleed);
      const SheetMarks marks = Place(layout, origin, kAll, "slug");
      const Rect grid = layout.GridTrim();
      std::set<double> crop_x, fold_x, crop_y, fold_y;
      for (const CellBoxes& cell : layout.cells) {
        const Rect& t = cell.trim;
        const Rect& k = cell.clip;
        (k.llx < t.llx ? crop_x : fold_x).insert(Rounded(t.llx + origin.x));
        (k.urx > t.urx ? crop_x : fold_x).insert(Rounded(t.urx + origin.x));
        (k.lly < t.lly ? crop_y : fold_y).insert(Rounded(t.lly + origin.y));
        (k.ury > t.ury ? crop_y : fold_y).insert(Rounded(t.ury + origin.y));
      }
      const auto lines = [&](const std::vector<Segment>& segments, bool vertical) {
        std::multiset<double> at;
        for (const Segment& s : segments)
          if ((s.x0 == s.x1) == vertical) at.insert(Rounded(vertical ? s.x0 : s.y0));
        return at;
      };
      const auto twice = [](const std::set<double>& once) {
        std::multiset<double> both(once.begin(), once.end());
        both.insert(once.begin(), once.end());
        return both;
      };
      EXPECT_EQ(lines(marks.crop, true), twice(crop_x));
      EXPECT_EQ(lines(marks.crop, false), twice(crop_y));
      EXPECT_EQ(lines(marks.fold, true), twice(fold_x));
      EXPECT_EQ(lines(marks.fold, false), twice(fold_y));

      const Rect side{origin.x, origin.y, origin.x + layout.size.width,
                      origin.y + layout.size.height};
      for (const auto* list : {&marks.crop, &marks.fold})
        for (const Segment& s : *list) {
          EXPECT_FALSE(Overlaps(Box(s), side));
          EXPECT_NEAR(std::hypot(s.x1 - s.x0, s.y1 - s.y0), kMarkLength, 1e-9);
        }
      const double r = kTargetSize / 2;
      for (const Target& t : marks.registration)
        EXPECT_FALSE(Overlaps({t.x - r, t.y - r, t.x + r, t.y + r}, side));
      ASSERT_EQ(marks.registration.size(), 4u);
      EXPECT_DOUBLE_EQ(marks.registration[0].x, origin.x + (grid.llx + grid.urx) / 2);
      EXPECT_DOUBLE_EQ(marks.registration[1].y, origin.y + (grid.lly + grid.ury) / 2);
      const Rect all = MarksBounds(marks);
      EXPECT_LT(all.llx, side.llx);
      EXPECT_GT(all.urx, side.urx);
      EXPECT_LT(all.lly, side.lly);
      EXPECT_GT(all.ury, side.ury);
      // The slug lies below everything else.
      const Rect slugless = MarksBounds({marks.crop, marks.fold, marks.registration, {}});
      EXPECT_LT(marks.slug->y, slugless.lly);
    }
  }
}

// Measured once where they are made: a character whose width Helvetica's
// metrics lack is refused with its cause, never measured as nothing.
TEST(MeasureSlugDetails, MeasuresOrRefusesWithTheCause) {
  auto av = MeasureSlugDetails("AV");
  ASSERT_TRUE(av) << av.error().text();
  EXPECT_EQ(av->text, "AV");
  EXPECT_DOUBLE_EQ(av->width, 2 * 0.667 * kSlugFontSize);
  auto accented = MeasureSlugDetails(" | caf\xc3\xa9");
  ASSERT_FALSE(accented);
  EXPECT_EQ(accented.error().text(),
            "vexlor: text \" | caf\xc3\xa9\" has characters the standard fonts cannot show");
}

TEST(MarksBounds, CoversLineWidthsTargetsAndText) {
  EXPECT_EQ(MarksBounds({}), Rect{});
  const SheetMarks marks{.crop = {{10, 20, 10, 30}},
                         .registration = {{100, 50}},
                         .slug = SlugLine{.x = 0, .y = 5, .name = MeasureSlugName("AV")}};
  const Rect box = MarksBounds(marks);
  EXPECT_DOUBLE_EQ(box.llx, 0);
  EXPECT_DOUBLE_EQ(box.lly, 5 - 0.207 * kSlugFontSize);
  EXPECT_DOUBLE_EQ(box.urx, 100 + kTargetSize / 2 + kMarkLineWidth / 2);
  EXPECT_DOUBLE_EQ(box.ury, 50 + kTargetSize / 2 + kMarkLineWidth / 2);
  const SheetMarks long_slug{.crop = {{10, 20, 10, 30}},
                             .slug = SlugLine{.x = 0,
                                              .y = 5,
                                              .name = MeasureSlugName("AAAAAAAA"),
                                              .details = MeasureSlugDetails("AAAAAAAA").value()}};
  EXPECT_DOUBLE_EQ(MarksBounds(long_slug).urx, 16 * 0.667 * kSlugFontSize);
  EXPECT_DOUBLE_EQ(MarksBounds(long_slug).ury, 30 + kMarkLineWidth / 2);
  // Turned, the line's top faces left.
  const SheetMarks turned{
      .slug =
          SlugLine{.x = 50, .y = 5, .turned = true, .details = MeasureSlugDetails("AV").value()}};
  const Rect box_turned = MarksBounds(turned);
  EXPECT_DOUBLE_EQ(box_turned.llx, 50 - 0.718 * kSlugFontSize);
  EXPECT_DOUBLE_EQ(box_turned.lly, 5);
  EXPECT_DOUBLE_EQ(box_turned.urx, 50 + 0.207 * kSlugFontSize);
  EXPECT_DOUBLE_EQ(box_turned.ury, 5 + 1.334 * kSlugFontSize);
}

TEST(SlugDetails, NameSheetSideAndImpositionBindingOnlyWhereThereIsOne) {
  EXPECT_EQ(SourceName("/srv/print/brochure.pdf"), "brochure.pdf");
  EXPECT_EQ(SourceName("flyer.pdf"), "flyer.pdf");
  struct Case {
    api::Mode mode;
    const char* wire_mode;
    api::Work work;
    int page;  // of 16 sheet pages
    const char* details;
  };
  const Case cases[] = {
      {api::Mode::kBooklet, "booklet", api::Work::kSheetwise, 3,
       " | sheet 2 of 8 | back | 4-up booklet side"},
      {api::Mode::kPerfect, "perfect", api::Work::kSheetwise, 2,
       " | sheet 2 of 8 | front | 4-up perfect side"},
      {api::Mode::kStepAndRepeat, "stepAndRepeat", api::Work::kSheetwise, 3,
       " | sheet 2 of 8 | back | 4-up stepAndRepeat"},
      {api::Mode::kCutAndStack, "cutAndStack", api::Work::kSheetwise, 3,
       " | sheet 2 of 8 | back | 4-up cutAndStack"},
      // A page holding front and back is a sheet of its own.
      {api::Mode::kBooklet, "booklet", api::Work::kWorkAndTurn, 3,
       " | sheet 4 of 16 | work-and-turn | 4-up booklet side"},
      {api::Mode::kCutAndStack, "cutAndStack", api::Work::kWorkAndTumble, 0,
       " | sheet 1 of 16 | work-and-tumble | 4-up cutAndStack"},
  };
  for (const Case& c : cases) {
    api::Imposition imposition;
    imposition.nup = 4;
    imposition.impositionMode.value = c.wire_mode;
    imposition.binding.value = "side";
    EXPECT_EQ(SlugDetails(c.page, 16, c.mode, c.work, imposition), c.details);
  }
}

}  // namespace
}  // namespace imposer::prepress

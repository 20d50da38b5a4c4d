// Where marks go around a placed side, and whether a sheet holds them.
#include "server/imposer/prepress/marks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "server/imposer/prepress/sheet_fit.hpp"
#include "server/imposer/prepress/slug_text.hpp"
#include "server/imposer/prepress/test_entries.hpp"

namespace imposer::prepress {
namespace {

using testing::EveryEntryAndBinding;
using vexlor::MmToPoints;
using vexlor::Rect;

constexpr MarkOptions kAll{.crop = true, .fold = true, .registration = true, .slug = true};

// 4-up long: a cut between the rows, a fold between the columns; cells of
// 100 x 200 with a bleed of 3, the side at (50, 60) on the sheet.
SideLayout FourUpLong(double bleed) {
  return LayOutSide({100, 200},
                    {.grid = {2, 2}, .horizontal = {LineKind::kCut}, .vertical = {LineKind::kFold}},
                    bleed);
}

TEST(PlaceMarks, FourUpLong) {
  const SheetMarks marks = PlaceMarks(FourUpLong(3), {50, 60}, kAll, "job.pdf");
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
  EXPECT_EQ(marks.slug->text, "job.pdf");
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
    const SheetMarks marks = PlaceMarks(layout, {0, 0}, {.crop = true}, "");
    std::vector<double> ys;
    for (const Segment& s : marks.crop)
      if (s.y0 == s.y1) ys.push_back(s.y0);
    ASSERT_EQ(ys.size(), 8 * 2u);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(ys[2 * i], (7 - i) * height, 1e-9);
  }
}

TEST(PlaceMarks, BleedWiderThanTheMinimumPushesMarksOut) {
  const double bleed = MmToPoints(10);
  const SheetMarks marks = PlaceMarks(FourUpLong(bleed), {0, 0}, {.crop = true}, "");
  ASSERT_FALSE(marks.crop.empty());
  const Segment& first = marks.crop.front();  // above the left edge
  const double top = FourUpLong(bleed).GridTrim().ury;
  EXPECT_DOUBLE_EQ(first.y0, top + bleed);
  EXPECT_DOUBLE_EQ(first.y1, top + bleed + kMarkLength);
}

TEST(PlaceMarks, EachOptionAddsOnlyItsMarks) {
  const SideLayout layout = FourUpLong(3);
  EXPECT_EQ(PlaceMarks(layout, {}, {}, "x"), SheetMarks{});
  const SheetMarks all = PlaceMarks(layout, {}, kAll, "x");
  EXPECT_EQ(PlaceMarks(layout, {}, {.crop = true}, "x"), SheetMarks{.crop = all.crop});
  EXPECT_EQ(PlaceMarks(layout, {}, {.fold = true}, "x"), SheetMarks{.fold = all.fold});
  EXPECT_EQ(PlaceMarks(layout, {}, {.registration = true}, "x"),
            SheetMarks{.registration = all.registration});
  EXPECT_EQ(PlaceMarks(layout, {}, {.slug = true}, "x"), SheetMarks{.slug = all.slug});
}

TEST(PlaceMarks, SlugShowsOnlyWhatHelveticaCan) {
  const SheetMarks marks = PlaceMarks(FourUpLong(3), {}, {.slug = true}, "caf\xc3\xa9\t(1).pdf");
  ASSERT_TRUE(marks.slug);
  EXPECT_EQ(marks.slug->text, "caf?\?\?(1).pdf");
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
      const SheetMarks marks = PlaceMarks(layout, origin, kAll, "slug");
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

TEST(MarksBounds, CoversLineWidthsTargetsAndText) {
  EXPECT_EQ(MarksBounds({}), Rect{});
  const SheetMarks marks{
      .crop = {{10, 20, 10, 30}}, .registration = {{100, 50}}, .slug = SlugLine{0, 5, "AV"}};
  const Rect box = MarksBounds(marks);
  EXPECT_DOUBLE_EQ(box.llx, 0);
  EXPECT_DOUBLE_EQ(box.lly, 5 - 0.207 * kSlugFontSize);
  EXPECT_DOUBLE_EQ(box.urx, 100 + kTargetSize / 2 + kMarkLineWidth / 2);
  EXPECT_DOUBLE_EQ(box.ury, 50 + kTargetSize / 2 + kMarkLineWidth / 2);
  const SheetMarks long_slug{.crop = {{10, 20, 10, 30}},
                             .slug = SlugLine{0, 5, "AAAAAAAAAAAAAAAA"}};
  EXPECT_DOUBLE_EQ(MarksBounds(long_slug).urx, 16 * 0.667 * kSlugFontSize);
  EXPECT_DOUBLE_EQ(MarksBounds(long_slug).ury, 30 + kMarkLineWidth / 2);
}

TEST(CentredSheetNeed, HoldsEveryMarkWhenTheSideIsCentred) {
  const SideLayout layout = FourUpLong(3);
  EXPECT_EQ(CentredSheetNeed(layout, {}, "x"), layout.size);
  for (const std::string& slug : {std::string("short"), std::string(300, 'W')}) {
    SCOPED_TRACE(slug.size());
    const vexlor::Dim need = CentredSheetNeed(layout, kAll, slug);
    const Offset centred{(need.width - layout.size.width) / 2,
                         (need.height - layout.size.height) / 2};
    const Rect box = MarksBounds(PlaceMarks(layout, centred, kAll, slug));
    EXPECT_NEAR(std::min(box.llx, need.width - box.urx), 0, 1e-9);
    EXPECT_GE(box.llx, -1e-9);
    EXPECT_GE(box.lly, -1e-9);
    EXPECT_LE(box.urx, need.width + 1e-9);
    EXPECT_LE(box.ury, need.height + 1e-9);
    EXPECT_NEAR(box.lly, 0, 1e-9);  // the slug sets the height
  }
}

TEST(CheckSheetHoldsMarks, NamesBothSizes) {
  const auto mm = [](double w, double h) { return vexlor::Dim{MmToPoints(w), MmToPoints(h)}; };
  EXPECT_TRUE(CheckSheetHoldsMarks(mm(320, 450), mm(320, 450)));
  EXPECT_TRUE(CheckSheetHoldsMarks(mm(320.0009, 300), mm(320, 450)));
  // The needed size is rounded up, so that a sheet of the size printed fits.
  struct Case {
    vexlor::Dim needed, sheet;
    const char* text;
    vexlor::Dim printed_needed;
  };
  for (const Case& c : {
           Case{mm(320.01, 300), mm(320, 450),
                "imposed area with marks must fit on the sheet. needed:320.1x300.0, "
                "sheet:320.0x450.0mm",
                mm(320.1, 300)},
           Case{mm(310, 459.94), mm(320, 450),
                "imposed area with marks must fit on the sheet. needed:310.0x460.0, "
                "sheet:320.0x450.0mm",
                mm(310, 460)},
           Case{mm(324.04, 459.9), mm(320, 450),
                "imposed area with marks must fit on the sheet. needed:324.1x459.9, "
                "sheet:320.0x450.0mm",
                mm(324.1, 459.9)},
       }) {
    auto checked = CheckSheetHoldsMarks(c.needed, c.sheet);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().text(), c.text);
    EXPECT_TRUE(CheckSheetHoldsMarks(c.needed, c.printed_needed)) << c.text;
  }
}

TEST(SlugText, NamesFileSheetSideAndImposition) {
  EXPECT_EQ(SlugText("/srv/print/brochure.pdf", 2, 8, false, 4, "booklet", "side"),
            "brochure.pdf | sheet 2 of 8 | back | 4-up booklet side");
  EXPECT_EQ(SlugText("flyer.pdf", 1, 1, true, 8, "perfect", "top"),
            "flyer.pdf | sheet 1 of 1 | front | 8-up perfect top");
}

}  // namespace
}  // namespace imposer::prepress

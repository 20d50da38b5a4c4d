// Front and back laid out together for work-and-turn and work-and-tumble,
// and the marks around them.
#include "server/imposer/prepress/paired_sides.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "server/imposer/prepress/marks.hpp"
#include "testing/server/catalogue_entries.hpp"

namespace imposer::prepress {
namespace {

using testing::EveryEntryAndBinding;

constexpr double kBleed = vexlor::MmToPoints(3);
const vexlor::Dim kCell{vexlor::MmToPoints(85), vexlor::MmToPoints(55)};

void ExpectNear(const std::vector<Span>& got, const std::vector<Span>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].low, want[i].low, 1e-9) << what << " " << i;
    EXPECT_NEAR(got[i].high, want[i].high, 1e-9) << what << " " << i;
  }
}

// Whether a mark reaches into a page's artwork; marks begin at the bleed's edge.
bool Overlaps(const Segment& s, const vexlor::Rect& r) {
  constexpr double kTouch = 1e-9;
  return std::max(s.x0, s.x1) > r.llx + kTouch && std::min(s.x0, s.x1) < r.urx - kTouch &&
         std::max(s.y0, s.y1) > r.lly + kTouch && std::min(s.y0, s.y1) < r.ury - kTouch;
}

// The pair is one grid of twice the columns (or rows) with a cut in the
// middle, laid out as any side is: every catalogue side, with bleed and
// without.
TEST(PairSides, IsTheGridTwiceAsWideOrHighWithACutInTheMiddle) {
  for (const auto& item : EveryEntryAndBinding()) {
    const GridLines lines = ClassifyGridLines(item.entry, item.binding);
    for (const double bleed : {0.0, kBleed}) {
      const SideLayout side = LayOutSide(kCell, lines, bleed);
      for (const api::Work pairing : {api::Work::kWorkAndTurn, api::Work::kWorkAndTumble}) {
        const bool across = pairing == api::Work::kWorkAndTurn;
        SCOPED_TRACE(item.Name() + (across ? " side by side" : " above") + " bleed " +
                     std::to_string(bleed));
        GridLines doubled = lines;
        auto& twice = across ? doubled.vertical : doubled.horizontal;
        twice.push_back(LineKind::kCut);
        const auto& once = across ? lines.vertical : lines.horizontal;
        twice.insert(twice.end(), once.begin(), once.end());
        (across ? doubled.grid.cols : doubled.grid.rows) *= 2;
        const SideLayout want = LayOutSide(kCell, doubled, bleed);

        const SideLayout pair = PairSides(side, pairing);
        EXPECT_EQ(pair.lines, want.lines);
        EXPECT_NEAR(pair.size.width, want.size.width, 1e-9);
        EXPECT_NEAR(pair.size.height, want.size.height, 1e-9);
        const vexlor::Dim paired = PairedSize(side.size, pairing);
        EXPECT_NEAR(pair.size.width, paired.width, 1e-9);
        EXPECT_NEAR(pair.size.height, paired.height, 1e-9);
        ExpectNear(pair.columns, want.columns, "columns");
        ExpectNear(pair.rows, want.rows, "rows");
        ASSERT_EQ(pair.cells.size(), want.cells.size());
        for (std::size_t i = 0; i < want.cells.size(); ++i)
          for (const auto& [got, expected] : {std::pair{pair.cells[i].trim, want.cells[i].trim},
                                              std::pair{pair.cells[i].clip, want.cells[i].clip}}) {
            EXPECT_NEAR(got.llx, expected.llx, 1e-9) << "cell " << i;
            EXPECT_NEAR(got.lly, expected.lly, 1e-9) << "cell " << i;
            EXPECT_NEAR(got.urx, expected.urx, 1e-9) << "cell " << i;
            EXPECT_NEAR(got.ury, expected.ury, 1e-9) << "cell " << i;
          }
      }
    }
  }
}

// Crop marks at both ends of the middle cut, on each of its two trims, in
// the margin; no mark over any page's artwork.
TEST(PairSides, TheMiddleCutGetsCropMarksOutsideEveryPage) {
  const SideLayout side = LayOutSide(
      kCell,
      {.grid = {2, 5}, .horizontal = std::vector(4, LineKind::kCut), .vertical = {LineKind::kCut}},
      kBleed);
  const MarkOptions all{.crop = true, .fold = true, .registration = true, .slug = true};
  for (const api::Work pairing : {api::Work::kWorkAndTurn, api::Work::kWorkAndTumble}) {
    const bool across = pairing == api::Work::kWorkAndTurn;
    SCOPED_TRACE(across ? "side by side" : "above");
    const SideLayout pair = PairSides(side, pairing);
    const Offset origin{40, 50};
    const SheetMarks marks = PlaceMarks(pair, origin, all, {}, MeasureSlugName("card.pdf"),
                                        MeasureSlugDetails(" | sheet 1 of 1").value());
    // The middle cut's two trims: the front's last and the back's first span.
    const double half = across ? side.size.width : side.size.height;
    const double at = across ? origin.x : origin.y;
    for (const double trim : {half - kBleed + at, half + kBleed + at}) {
      int ends = 0;
      for (const Segment& s : marks.crop)
        ends += across ? (s.x0 == trim && s.x1 == trim) : (s.y0 == trim && s.y1 == trim);
      EXPECT_EQ(ends, 2) << "trim at " << trim;
    }
    for (const auto* list : {&marks.crop, &marks.fold})
      for (const Segment& s : *list)
        for (const CellBoxes& cell : pair.cells) {
          const vexlor::Rect clip{cell.clip.llx + origin.x, cell.clip.lly + origin.y,
                                  cell.clip.urx + origin.x, cell.clip.ury + origin.y};
          EXPECT_FALSE(Overlaps(s, clip)) << s.x0 << "," << s.y0 << " - " << s.x1 << "," << s.y1;
        }
  }
}

}  // namespace
}  // namespace imposer::prepress

// What the press takes of a sheet, and the colour bar's sets across the
// printed width.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "server/imposer/prepress/colour_bar.hpp"
#include "server/imposer/prepress/sheet_area.hpp"

namespace imposer::prepress {
namespace {

using vexlor::MmToPoints;

// Traced for "everything" on 320x450 mm: the gripper gives lly 10 and ury 440, the 12 mm bar gives
// ury 428 and lly 22, and the 0.5x2 mm offset gives 0.5, 24, 319.5, 426.
TEST(AreaOf, TakesTheGripperTheColourBarAndAMovedBacksRoom) {
  const vexlor::Dim sra3{MmToPoints(320), MmToPoints(450)};
  struct Case {
    const char* what;
    PressOptions press;
    vexlor::Rect layout;  // mm
    std::string taken;
  };
  // The "tumbled without a gripper" case shows that gripper_on_top alone takes nothing and leaves
  // `taken` empty.
  const Case cases[] = {
      {"nothing", {}, {0, 0, 320, 450}, ""},
      {"gripper", {.gripper = MmToPoints(10)}, {0, 10, 320, 450}, "the gripper (10.0mm)"},
      {"gripper, tumbled backs",
       {.gripper = MmToPoints(10), .gripper_on_top = true},
       {0, 10, 320, 440},
       "the gripper (10.0mm at the top and bottom)"},
      {"tumbled without a gripper", {.gripper_on_top = true}, {0, 0, 320, 450}, ""},
      {"colour bar", {.colour_bar = true}, {0, 0, 320, 438}, "the colour bar (12.0mm)"},
      {"everything",
       {.gripper = MmToPoints(10),
        .gripper_on_top = true,
        .colour_bar = true,
        .back_offset = {MmToPoints(-0.5), MmToPoints(2)}},
       {0.5, 24, 319.5, 426},
       "the gripper (10.0mm at the top and bottom), the colour bar (12.0mm at the top and "
       "bottom) and the back offset "
       "(0.5x2.0mm on every side)"},
  };
  for (const Case& c : cases) {
    const SheetArea area = AreaOf(sra3, c.press);
    const vexlor::Rect& l = area.layout;
    EXPECT_NEAR(vexlor::PointsToMm(l.llx), c.layout.llx, 1e-9) << c.what;
    EXPECT_NEAR(vexlor::PointsToMm(l.lly), c.layout.lly, 1e-9) << c.what;
    EXPECT_NEAR(vexlor::PointsToMm(l.urx), c.layout.urx, 1e-9) << c.what;
    EXPECT_NEAR(vexlor::PointsToMm(l.ury), c.layout.ury, 1e-9) << c.what;
    EXPECT_EQ(area.taken, c.taken) << c.what;
    EXPECT_EQ(area.Whole(), c.taken.empty()) << c.what;
    // The bar's band lies above the layout area, below an upper gripper band.
    if (c.press.colour_bar) {
      // The bar was placed before the back offset shrank the layout, so its lower edge sits that
      // offset above the layout's top: 426 + 2 = 428 mm in "everything".
      EXPECT_NEAR(area.colour_bar.lly, l.ury + std::abs(c.press.back_offset.y), 1e-9) << c.what;
      // The bar's top is the sheet's top, less the gripper only when the gripper is also kept at
      // the top: 450 - 10 = 440 mm in "everything".
      EXPECT_NEAR(area.colour_bar.ury, sra3.height - (c.press.gripper_on_top ? c.press.gripper : 0),
                  1e-9)
          << c.what;
    }
  }
}

TEST(PlaceColourBar, OneSetInEachWholeInkZoneCentredOnThePrintedWidth) {
  // A 12 mm high band across the whole 320 mm sheet width, at 400 to 412 mm.
  const vexlor::Rect band{0, MmToPoints(400), MmToPoints(320), MmToPoints(412)};
  struct Case {
    double printed;  // mm, from x = 20 mm
    int sets;
  };
  // The expected counts step up at 64 mm of printed width: 20 to 63.9 mm give one set, 64 mm gives
  // two, 273 mm gives eight and 300 mm gives nine.
  for (const Case c : {Case{20, 1}, Case{31.9, 1}, Case{32, 1}, Case{63.9, 1}, Case{64, 2},
                       Case{273, 8}, Case{300, 9}}) {
    const double left = MmToPoints(20), right = MmToPoints(20 + c.printed);
    const std::vector<Patch> patches = PlaceColourBar(left, right, band);
    ASSERT_EQ(patches.size(), static_cast<std::size_t>(c.sets) * kColourBarSet.size()) << c.printed;
    double low = patches.front().box.llx, high = patches.front().box.urx;
    for (std::size_t i = 0; i < patches.size(); ++i) {
      const Patch& p = patches[i];
      EXPECT_EQ(p.cmyk, kColourBarSet[i % kColourBarSet.size()]);
      // Each patch keeps at least 1 mm clear of the band's top and bottom.
      EXPECT_GE(p.box.lly, band.lly + MmToPoints(1) - 1e-9);
      EXPECT_LE(p.box.ury, band.ury - MmToPoints(1) + 1e-9);
      low = std::min(low, p.box.llx), high = std::max(high, p.box.urx);
      // No two patches overlap.
      for (std::size_t j = 0; j < i; ++j) {
        const vexlor::Rect& q = patches[j].box;
        // Two patches count as apart when they are separated on either axis, with touching edges
        // allowed within 1e-9.
        EXPECT_TRUE(p.box.llx >= q.urx - 1e-9 || p.box.urx <= q.llx + 1e-9 ||
                    p.box.lly >= q.ury - 1e-9 || p.box.ury <= q.lly + 1e-9)
            << c.printed << ": " << i << " and " << j;
      }
    }
    // The strip's middle is the printed width's; its sets are 32 mm apart.
    EXPECT_NEAR((low + high) / 2, (left + right) / 2, 1e-9) << c.printed;
    // The strip spans 32 mm per set less 2 mm, so two sets span 62 mm.
    EXPECT_NEAR(high - low, MmToPoints(32.0 * c.sets - 2), 1e-9) << c.printed;
  }
}

}  // namespace
}  // namespace imposer::prepress

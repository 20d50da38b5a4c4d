/*
 * Checks SpaceFor against sheets worked by hand. One table gives the usable area, trims and
 * spacing expected on a 320 x 450 sheet for each mix of bleed, marks, gripper, duplex and back
 * offset. Another gives the exact error text for sheets left with no room.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/imposer/gang/gang_plan.hpp"

namespace imposer::gang {
namespace {

// Settings on `sheet` with no duplex; each case adds only what it tests.
Settings On(api::Size sheet) { return {.sheet = sheet, .duplex = api::DuplexAxis::Of("none")}; }

TEST(SpaceFor, KeepsTheGripperMarksAndBorderOutOfTheTrimsSpace) {
  struct Case {
    const char* what;
    Settings settings;
    Box usable, trims;
    double spacing;
  };
  // Changes a copy, so every case starts from the same sra3.
  const auto with = [](Settings settings, auto change) {
    change(settings);
    return settings;
  };
  const Settings sra3 = On({320, 450});
  const Case cases[] = {
      {"nothing", sra3, {0, 0, 320, 450}, {0, 0, 320, 450}, 0},
      {"bleed 3: a border of the bleed, trims twice it apart",
       with(sra3, [](Settings& s) { s.bleed = 3; }),
       {0, 0, 320, 450},
       {3, 3, 314, 444},
       6},
      // Crop marks 5 mm long from 3 mm beyond the trim: a border of 8 and
      // trims 10 apart, so that a mark clears the neighbour's bleed.
      {"crop marks, bleed 2, gripper 10",
       with(sra3, [](Settings& s) { s.bleed = 2, s.marks.crop = true, s.gripper = 10; }),
       {0, 10, 320, 440},
       {8, 18, 304, 424},
       10},
      {"crop marks from the bleed of 5",
       with(sra3, [](Settings& s) { s.bleed = 5, s.marks.crop = true; }),
       {0, 0, 320, 450},
       {10, 10, 300, 430},
       15},
      {"registration and slug above the gripper, tumbled backs keep the top too",
       with(sra3,
            [](Settings& s) {
              // y 22 is gripper 12, registration 6 and slug 4. Height 410 is 450 less two
              // grippers, two bands and the slug. With no bleed, the trims equal the usable area.
              s.gripper = 12, s.marks.registration = true, s.marks.slug = true;
              s.duplex = api::DuplexAxis::Of("short"), s.any_back = true;
            }),
       {6, 22, 308, 410},
       {6, 22, 308, 410},
       0},
      // The colour bar's 12 mm band lies under the tumbled back's gripper band, beyond
      // the top targets.
      {"colour bar under the top gripper band",
       with(sra3,
            [](Settings& s) {
              // y 16 is gripper 10 plus registration 6, and height 406 is 450 - 2*10 - 2*6 - 12.
              s.gripper = 10, s.marks.registration = true, s.marks.colour_bar = true;
              s.duplex = api::DuplexAxis::Of("short"), s.any_back = true;
            }),
       {6, 16, 308, 406},
       {6, 16, 308, 406},
       0},
      // Half a millimetre across and two down kept on every side for moved backs.
      {"back offset",
       with(sra3, [](Settings& s) { s.gripper = 10, s.back_offset = {.x = -0.5, .y = 2}; }),
       {0.5, 12, 319, 436},
       {0.5, 12, 319, 436},
       0},
      {"tumbled without backs: one gripper band",
       with(sra3, [](Settings& s) { s.gripper = 12, s.duplex = api::DuplexAxis::Of("short"); }),
       {0, 12, 320, 438},
       {0, 12, 320, 438},
       0},
      {"turned about the long edge: one gripper band",
       with(sra3,
            [](Settings& s) {
              // A long-edge turn keeps one gripper band even with backs, so only 12 comes off the
              // height.
              s.gripper = 12, s.duplex = api::DuplexAxis::Of("long"), s.any_back = true;
            }),
       {0, 12, 320, 438},
       {0, 12, 320, 438},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto space = SpaceFor(c.settings);
    // Shows SpaceFor's own error text before any field is compared.
    ASSERT_TRUE(space) << space.error().text();
    EXPECT_EQ(space->usable, c.usable);
    EXPECT_EQ(space->trims, c.trims);
    EXPECT_EQ(space->spacing, c.spacing);
  }
}

TEST(SpaceFor, NamesWhatTakesTheSheetWhenNothingIsLeft) {
  struct Case {
    Settings settings;
    std::string error;
  };
  // Two 60 mm gripper bands exceed the 100 mm height.
  Settings tumbled = On({100, 100});
  tumbled.gripper = 60, tumbled.duplex = api::DuplexAxis::Of("short"), tumbled.any_back = true;
  // Registration bands of 6 leave 13 mm, and the 8 mm border on each side needs 16.
  Settings marked = On({25, 25});
  marked.marks = {.crop = true, .registration = true};
  // The 10 mm gripper and 4 mm slug take all 14 mm before the 1 mm border.
  Settings slugged = On({200, 14});
  slugged.gripper = 10, slugged.marks.slug = true, slugged.bleed = 1;
  const Case cases[] = {
      {tumbled,
       "sheet 100.0x100.0mm leaves no room for items: gripper 60.0mm at the top and bottom"},
      {marked,
       "sheet 25.0x25.0mm leaves no room for items: registration bands 6.0mm on every edge, "
       "border 8.0mm around the trims"},
      {slugged,
       "sheet 200.0x14.0mm leaves no room for items: gripper 10.0mm, slug band 4.0mm, border "
       "1.0mm around the trims"},
  };
  for (const Case& c : cases) {
    const auto space = SpaceFor(c.settings);
    ASSERT_FALSE(space);
    // The text must match whole, with the order of the takers and one decimal place.
    EXPECT_EQ(space.error().text(), c.error);
  }
}

}  // namespace
}  // namespace imposer::gang

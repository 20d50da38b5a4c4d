/*
 * Table tests of the two geometry helpers behind a resize. They cover when GetScale keeps the
 * natural size and which dimension sets its relative factor, and its refusal when the resized size
 * exceeds the output. They also check the anchor PageAnchor gives pages 1 to 3 for each mode and
 * binding.
 */
#include <gtest/gtest.h>

#include "server/imposer/pdf_resize/get_scale.hpp"
#include "server/imposer/pdf_resize/positioner.hpp"

namespace imposer::pdf_resize {
namespace {

TEST(GetScale, Cases) {
  // Sizes are in millimetres; expected holds both the factor and whether it is absolute, and both
  // are compared.
  const struct {
    api::Size input, resized, output;
    vexlor::StampScale expected;
  } cases[] = {
      // Input already resized (within 0.1 %): natural size.
      {{210, 297}, {210, 297}, {210, 297}, {1, true}},
      {{210.1, 297.2}, {210, 297}, {300, 400}, {1, true}},
      // Portrait input onto a square output: the height fills it.
      {{100, 200}, {150, 150}, {150, 150}, {1, false}},
      // Landscape input: by widths.
      {{200, 100}, {150, 80}, {160, 100}, {0.9375, false}},
      // Square input counts as landscape.
      {{100, 100}, {80, 50}, {100, 100}, {0.8, false}},
      // Portrait: by heights.
      {{100, 200}, {90, 150}, {100, 200}, {0.75, false}},
      // A resized width of 0 is no difference in that direction.
      {{0, 297}, {0, 297}, {210, 297}, {1, true}},
      // Tolerance: 0.0005 mm over the output is accepted.
      {{100, 200}, {210.0005, 297}, {210, 297}, {1, false}},
  };
  // Worked traces: 200x100 is landscape, so 150/160 gives 0.9375. 100x100 also goes by width,
  // 80/100 = 0.8. 100x200 is portrait, 150/200 = 0.75. With a resized width of 210.0005 the factor
  // is 297/297 = 1, not absolute because the input differs.
  for (const auto& c : cases) {
    const auto got = GetScale(c.input, c.resized, c.output);
    ASSERT_TRUE(got) << c.input.String() << " " << got.error().text();
    EXPECT_DOUBLE_EQ(got->factor, c.expected.factor)
        << c.input.String() << " " << c.resized.String();
    EXPECT_EQ(got->absolute, c.expected.absolute) << c.input.String() << " " << c.resized.String();
  }
}

// The message gives all three sizes with one decimal place each, so a caller can see which size
// broke the rule.
TEST(GetScale, ResizedLargerThanOutputFails) {
  const auto tall = GetScale({210, 297}, {220, 300}, {210, 297});
  ASSERT_FALSE(tall);
  EXPECT_EQ(tall.error().text(),
            "unsupported resize - must have resized <= output. input:210.0x297.0, "
            "resized:220.0x300.0, out:210.0x297.0mm");
  // 210.002 is past 210 + 0.001, so one dimension over the tolerance is enough to fail, whichever
  // it is.
  EXPECT_FALSE(GetScale({100, 200}, {210.002, 297}, {210, 297}));
  EXPECT_FALSE(GetScale({100, 200}, {210, 297.002}, {210, 297}));
}

TEST(PageAnchor, ByModeAndBinding) {
  using vexlor::Anchor;
  const struct {
    api::Mode mode;
    const char* binding;
    Anchor pages[3];
  } cases[] = {
      {api::Mode::kBooklet, "side", {Anchor::Left, Anchor::Right, Anchor::Left}},
      {api::Mode::kBooklet, "top", {Anchor::TopCenter, Anchor::BottomCenter, Anchor::TopCenter}},
      {api::Mode::kPerfect, "side", {Anchor::Center, Anchor::Center, Anchor::Center}},
      {api::Mode::kPerfect, "top", {Anchor::Center, Anchor::Center, Anchor::Center}},
      {api::Mode::kStepAndRepeat, "side", {Anchor::Center, Anchor::Center, Anchor::Center}},
      {api::Mode::kCutAndStack, "top", {Anchor::Center, Anchor::Center, Anchor::Center}},
  };
  // Pages 1 and 3 expect the same anchor, showing that only the page's parity matters, not its
  // number.
  for (const auto& c : cases)
    for (int page = 1; page <= 3; ++page)
      EXPECT_EQ(PageAnchor(c.mode, api::Binding(c.binding), page), c.pages[page - 1])
          << static_cast<int>(c.mode) << " " << c.binding << " page " << page;
}

}  // namespace
}  // namespace imposer::pdf_resize

/*
 * Tests Validate and CheckPlannedDocuments on plans that PlanOf builds from catalogue entries,
 * changing one field at a time. Sizes sit at the edge of the 0.001 mm tolerance, and counts sit
 * one past a maximum. Refusals are compared as exact text.
 */
#include "server/imposer/validate.hpp"

#include <gtest/gtest.h>

#include "server/imposer/definitions/lookup.hpp"

namespace imposer {
namespace {

// A plan of the catalogue's entry for `nup` whose imposed sides and sheets
// have the sizes given.
Plan PlanOf(std::int64_t nup, api::Size page, const char* binding, api::Size imposed = {1, 1},
            api::Size sheet = {2, 2}) {
  Plan plan;
  // The entry is looked up with an empty variant id, which is why binding messages end in "nup=2 "
  // with a trailing space.
  plan.entry = definitions::GetInfo(nup, "").value();
  plan.page = page;
  plan.binding.value = binding;
  // The binding type is derived from the page's orientation and the binding text, so "side" and
  // "top" on a portrait page give different types.
  plan.binding_type = api::BindingTypeFromOrientationBinding(page.Orientation(), plan.binding);
  plan.mode = api::Mode::kBooklet;
  plan.imposed.size = imposed;
  plan.sheets.size = sheet;
  return plan;
}

TEST(Validate, ImposedSidesMustFitOnTheSheet) {
  const auto four = [](api::Size imposed, api::Size sheet) {
    return Validate(PlanOf(4, {210, 297}, "side", imposed, sheet));
  };
  // Equal sizes pass: LargerWithTol refuses only what exceeds the sheet.
  EXPECT_TRUE(four({420, 594}, {420, 594}));
  // A difference of 0.0009 mm lies within the 0.001 mm tolerance, so the imposed side passes
  // whichever of the two is larger.
  EXPECT_TRUE(four({420, 594}, {420, 594.0009}));
  EXPECT_TRUE(four({420.0009, 594}, {420, 594}));
  // A sheet 1 mm narrower is refused, with sizes printed to one decimal.
  auto too_small = four({420, 594}, {419, 594});
  ASSERT_FALSE(too_small);
  EXPECT_EQ(too_small.error().text(),
            "imposed size must be less than sheet size. imposed:420.0x594.0, sheet:419.0x594.0mm");
}

TEST(Validate, TheBindingMustMeetTheCataloguesConstraint) {
  // The catalogue's nup=2 entry requires a long binding, so "top" on a portrait A4 page is
  // refused, while "side" passes with the same 297x420 sides on a 450x640 sheet.
  auto top = Validate(PlanOf(2, {210, 297}, "top", {297, 420}, {450, 640}));
  ASSERT_FALSE(top);
  EXPECT_EQ(top.error().text(), "binding type must be long for layout nup=2 ");
  EXPECT_TRUE(Validate(PlanOf(2, {210, 297}, "side", {297, 420}, {450, 640})));
  // The nup=10 entry requires a short binding, so "side" is refused here. The 2000x2000 sheet
  // keeps the fit check from deciding the outcome.
  auto short_edge = Validate(PlanOf(10, {210, 297}, "side", {100, 100}, {2000, 2000}));
  ASSERT_FALSE(short_edge);
  EXPECT_EQ(short_edge.error().text(), "binding type must be short for layout nup=10 ");
}

TEST(Validate, OverlaysBeyondTheMaximumAreRefused) {
  Plan plan = PlanOf(4, {210, 297}, "side");
  // The default 1x1 sides on a 2x2 sheet fit, so only the overlay count can refuse. Exactly 256
  // overlays pass and the 257th is refused.
  plan.overlays = std::vector<api::Overlay>(kMaxOverlays);
  EXPECT_TRUE(Validate(plan));
  plan.overlays.emplace_back();
  auto many = Validate(plan);
  ASSERT_FALSE(many);
  EXPECT_EQ(many.error().text(), "overlay count 257 exceeds the maximum of 256 overlays");
}

// Only the documents the stages will make are bounded: the pages when they
// are resized, the imposed sides, the sheets when they are not those sides.
TEST(CheckPlannedDocuments, BoundsTheDocumentsTheStagesMake) {
  // Builds a plan whose pages and sheets either come as they are or are made anew, so that each
  // case changes only the field under test.
  const auto plan_of = [](bool pages_resized, bool sheets_resized) {
    Plan plan = PlanOf(4, {210, 297}, "side");
    plan.pages_from = pages_resized ? PagesFrom::kResized : PagesFrom::kSource;
    plan.pages = {.path = "pages.pdf", .page_count = 8, .size = {210, 297}};
    plan.imposed = {.path = "imposed.pdf", .page_count = 2, .size = {420, 594}};
    plan.sheets = {.path = "sheets.pdf", .page_count = 2, .size = {420, 594}};
    // By default the sheets are the imposed sides themselves, which CheckPlannedDocuments leaves
    // unbounded.
    plan.sheets_from = SheetsFrom::kImposedSides;
    if (sheets_resized) {
      plan.sheets.size = {450, 640};
      plan.sheets_from = SheetsFrom::kCentred;
    }
    return plan;
  };
  // 20001 is one past the 20000-page maximum the message names.
  const std::string too_many = "page count 20001 exceeds the maximum of 20000 pages";
  // The 6000 mm width exceeds the 5080 mm maximum a side; the 640 mm height stays as the plan set
  // it.
  const std::string too_wide = "page size 6000.0x640.0 exceeds the maximum of 5080.0 mm a side";
  struct Case {
    const char* what;
    bool pages_resized, sheets_resized;
    void (*change)(Plan&);
    std::string error;  // empty: the plan passes
  };
  const Case cases[] = {
      {"pages as the source are not made", false, false,
       [](Plan& p) { p.pages.page_count = 20001; }, ""},
      {"resized pages are made", true, false, [](Plan& p) { p.pages.page_count = 20001; },
       too_many},
      {"imposed sides are always made", false, false, [](Plan& p) { p.imposed.page_count = 20001; },
       too_many},
      {"sheets as the imposed sides are not made again", false, false,
       [](Plan& p) { p.sheets.page_count = 20001; }, ""},
      {"sheets of another size are made", false, true,
       [](Plan& p) {
         p.sheets.size = {6000, 640};
       },
       too_wide},
  };
  for (const Case& c : cases) {
    Plan plan = plan_of(c.pages_resized, c.sheets_resized);
    c.change(plan);
    auto checked = CheckPlannedDocuments(plan);
    // An empty string stands for a plan that passes, which lets one EXPECT_EQ cover both outcomes.
    EXPECT_EQ(checked ? "" : checked.error().text(), c.error) << c.what;
  }
}

}  // namespace
}  // namespace imposer

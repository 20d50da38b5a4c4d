/*
 * Tests how orientation and binding give a binding type, how an Imposition derives its orientation
 * from its page size, and how a catalogue entry's transpose condition and binding constraint are
 * read. Each transpose condition gets one matching and one non-matching case, and the empty and
 * unknown conditions are included. The constraint is checked while unset, set to each of the two
 * types, and set to a value outside both.
 */
#include <gtest/gtest.h>

#include "server/api/records.hpp"

namespace imposer::api {
namespace {

// Covers all four orientation and binding pairs; only the two short-edge pairs give "short".
TEST(BindingType, FromOrientationAndBinding) {
  EXPECT_EQ(
      BindingTypeFromOrientationBinding(Orientation::Of("portrait"), Binding::Of("side")).value,
      "long");
  EXPECT_EQ(
      BindingTypeFromOrientationBinding(Orientation::Of("portrait"), Binding::Of("top")).value,
      "short");
  EXPECT_EQ(
      BindingTypeFromOrientationBinding(Orientation::Of("landscape"), Binding::Of("top")).value,
      "long");
  EXPECT_EQ(
      BindingTypeFromOrientationBinding(Orientation::Of("landscape"), Binding::Of("side")).value,
      "short");
}

// Reassigning pageSize on the same Imposition changes the result, so the binding type is computed
// on each call and never stored.
TEST(BindingType, OfAnImpositionFollowsItsPageSize) {
  Imposition imposition;
  imposition.binding = "top";
  imposition.pageSize = {210, 297};
  EXPECT_EQ(imposition.BindingType().value, "short");
  imposition.pageSize = {297, 210};
  EXPECT_EQ(imposition.BindingType().value, "long");
  // A square page counts as portrait, so binding at the top gives "short".
  imposition.pageSize = {210, 210};  // square is portrait
  EXPECT_EQ(imposition.BindingType().value, "short");
}

TEST(ImpositionInfoReading, PageTransposedOnSheetFollowsTheCondition) {
  struct Case {
    const char* when;
    const char* orientation;
    const char* binding;
    bool transposed;
  };
  // The last two rows show that an empty or unknown condition never transposes, whatever the
  // orientation and binding.
  const Case cases[] = {
      {"portrait", "portrait", "top", true},   {"portrait", "landscape", "side", false},
      {"landscape", "landscape", "top", true}, {"landscape", "portrait", "side", false},
      {"sidefold", "portrait", "side", true},  {"sidefold", "landscape", "top", false},
      {"topfold", "landscape", "top", true},   {"topfold", "portrait", "side", false},
      {"", "portrait", "side", false},         {"other", "landscape", "top", false},
  };
  for (const auto& c : cases) {
    ImpositionInfo info;
    info.pageTransposedOnSheetWhen = OrientationOrBinding(c.when);
    EXPECT_EQ(info.IsPageTransposedOnSheet(Orientation(c.orientation), Binding(c.binding)),
              c.transposed)
        << c.when << " " << c.orientation << " " << c.binding;
  }
}

TEST(ImpositionInfoReading, BindingConstraint) {
  // A default ImpositionInfo has no constraint, so both types pass.
  ImpositionInfo info;
  EXPECT_TRUE(info.IsBindingConstraintMet(BindingType::Of("long")));
  EXPECT_TRUE(info.IsBindingConstraintMet(BindingType::Of("short")));
  info.bindingConstraint = BindingType("long");
  EXPECT_TRUE(info.IsBindingConstraintMet(BindingType::Of("long")));
  EXPECT_FALSE(info.IsBindingConstraintMet(BindingType::Of("short")));
  info.bindingConstraint = BindingType("short");
  EXPECT_TRUE(info.IsBindingConstraintMet(BindingType::Of("short")));
  EXPECT_FALSE(info.IsBindingConstraintMet(BindingType::Of("long")));
  // Even an equal value fails, because the comparison names only "short" and "long".
  info.bindingConstraint = BindingType("other");  // only the two listed types ever match
  EXPECT_FALSE(info.IsBindingConstraintMet(BindingType("other")));
}

}  // namespace
}  // namespace imposer::api

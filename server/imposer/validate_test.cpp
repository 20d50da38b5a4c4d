#include "server/imposer/validate.hpp"

#include <gtest/gtest.h>

namespace imposer {
namespace {

api::Imposition Imposition(std::int64_t nup, api::Size page, const char* binding) {
  api::Imposition i;
  i.nup = nup;
  i.pageSize = page;
  i.binding.value = binding;
  i.impositionMode.value = "booklet";
  i.duplex.value = "long";
  return i;
}

api::ImposeResult Sizes(api::Size imposed, api::Size sheet) {
  api::ImposeResult r;
  r.imposed.size = imposed;
  r.sheets.size = sheet;
  return r;
}

TEST(Validate, ImposedSidesMustFitOnTheSheet) {
  const api::Imposition four = Imposition(4, {210, 297}, "side");
  EXPECT_TRUE(Validate(four, Sizes({420, 594}, {420, 594})));
  EXPECT_TRUE(Validate(four, Sizes({420, 594}, {420, 594.0009})));
  EXPECT_TRUE(Validate(four, Sizes({420.0009, 594}, {420, 594})));
  auto tooSmall = Validate(four, Sizes({420, 594}, {419, 594}));
  ASSERT_FALSE(tooSmall);
  EXPECT_EQ(tooSmall.error().text(),
            "imposed size must be less than sheet size. imposed:420.0x594.0, sheet:419.0x594.0mm");
}

TEST(Validate, TheBindingMustMeetTheCataloguesConstraint) {
  auto top = Validate(Imposition(2, {210, 297}, "top"), Sizes({297, 420}, {450, 640}));
  ASSERT_FALSE(top);
  EXPECT_EQ(top.error().text(), "binding type must be long for layout nup=2 ");
  EXPECT_TRUE(Validate(Imposition(2, {210, 297}, "side"), Sizes({297, 420}, {450, 640})));
  auto shortEdge = Validate(Imposition(10, {210, 297}, "side"), Sizes({100, 100}, {2000, 2000}));
  ASSERT_FALSE(shortEdge);
  EXPECT_EQ(shortEdge.error().text(), "binding type must be short for layout nup=10 ");

  auto unknown = Validate(Imposition(3, {210, 297}, "side"), Sizes({1, 1}, {2, 2}));
  EXPECT_FALSE(unknown);
}

}  // namespace
}  // namespace imposer

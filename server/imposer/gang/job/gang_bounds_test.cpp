/*
 * Checks CheckGangBounds against a table of sheets and trims, each set beside item "a" of 85x55,
 * expecting either "ok" or the exact failure text.
 */
#include "server/imposer/gang/job/gang_bounds.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace imposer::gang {
namespace {

TEST(GangBounds, RefuseASheetBeyondTheLargestPageAndItemsTooSmallToList) {
  struct Case {
    api::Size sheet;
    api::Size trim;
    std::string want;
  };
  // On a 5080x5080 sheet, a 50.8x50.8 trim gives exactly 10000 copies, which is the limit itself
  // and passes. A 50.8x50.7 trim floors to 10019 and fails.
  const Case cases[] = {
      {{320, 450}, {85, 55}, "ok"},
      {{5080, 5080}, {50.8, 50.8}, "ok"},  // exactly 10000
      {{5080, 5080},
       {50.8, 50.7},
       "item \"b\": up to 10019 copies of 50.8x50.7mm fit the sheet, "
       "more than 10000"},
      {{320, 450},
       {1, 1.5},
       "item \"b\": up to 96000 copies of 1.0x1.5mm fit the sheet, more "
       "than 10000"},
      {{5081, 450}, {85, 55}, "page size 5081.0x450.0 exceeds the maximum of 5080.0 mm a side"},
  };
  for (const Case& c : cases) {
    const std::vector<Item> items = {{.id = "a", .trim = {85, 55}, .quantity = 1},
                                     {.id = "b", .trim = c.trim, .quantity = 1}};
    auto checked = CheckGangBounds(c.sheet, items);
    // The trim is streamed with each expectation so that a failing row can be told apart from the
    // others.
    EXPECT_EQ(checked ? "ok" : checked.error().text(), c.want) << c.trim.String();
  }
}

}  // namespace
}  // namespace imposer::gang

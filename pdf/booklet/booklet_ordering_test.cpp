/*
 * Tests GetBookletOrdering by handing it a recording ordering function. The tests check which page
 * list and slot count that function receives, and that its answer comes back unchanged. They also
 * check the two refusals: a grid with no whole cell, and a null ordering function.
 */
#include "pdf/booklet/booklet_ordering.hpp"

#include <gtest/gtest.h>

namespace imposer::booklet {
namespace {

struct Call {
  std::vector<int> pages;
  int slots = -1;
};

// An ordering that records what it was asked and answers one slot per page.
OrderingFunc recording(Call& call) {
  // The lambda holds `call` by reference, so the Call must outlive each use of the returned
  // function; here both live for one loop pass.
  return [&call](const NUp&, const std::vector<int>& pages, int slots) {
    call = {pages, slots};
    std::vector<BookletPage> list;
    for (int p : pages) list.push_back({p, false, false});
    return list;
  };
}

TEST(GetBookletOrdering, SelectedPagesAscendingAndWholeSheetsOfSlots) {
  struct Case {
    PageSelection selected;
    double cols, rows;
    std::vector<int> pages;
    int slots;
  };
  // Slots round up to whole sheets of 2 x cols x rows. Five pages on 2x1 need 8 slots. A 1.5 x 1.5
  // grid counts 2 cells, so three pages take 4. Unselected page 2 is dropped, and 3, 1 come sorted
  // as 1, 3.
  const Case cases[] = {
      {{{3, true}, {1, true}, {2, false}}, 2, 1, {1, 3}, 4},
      {{{1, true}, {2, true}, {3, true}, {4, true}}, 2, 1, {1, 2, 3, 4}, 4},
      {{{1, true}, {2, true}, {3, true}, {4, true}, {5, true}}, 2, 1, {1, 2, 3, 4, 5}, 8},
      {{{1, true}, {2, true}, {3, true}}, 2, 2, {1, 2, 3}, 8},
      {{}, 2, 2, {}, 0},
      {{{1, true}, {2, true}, {3, true}}, 1.5, 1.5, {1, 2, 3}, 4},  // 2.25 cells: 2
  };
  for (const Case& c : cases) {
    NUp nup = DefaultBookletNUp();
    nup.Grid = {c.cols, c.rows};
    Call call;
    auto list = GetBookletOrdering(c.selected, nup, recording(call));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(call.pages, c.pages);
    EXPECT_EQ(call.slots, c.slots);
    EXPECT_EQ(list->size(), c.pages.size());  // returned as the function gave it
  }
}

TEST(GetBookletOrdering, RefusesAGridWithoutCellsAndAMissingOrdering) {
  NUp nup = DefaultBookletNUp();
  Call call;
  nup.Grid = {0, 3};
  EXPECT_EQ(GetBookletOrdering({{1, true}}, nup, recording(call)).error().text(),
            "booklet: grid 0x3 has no cells");
  // Still -1, so the ordering function was never called for the cell-less grid.
  EXPECT_EQ(call.slots, -1);
  nup.Grid = {2, 2};
  EXPECT_EQ(GetBookletOrdering({{1, true}}, nup, nullptr).error().text(),
            "booklet: no page ordering given");
}

}  // namespace
}  // namespace imposer::booklet

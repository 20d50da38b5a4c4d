/*
 * Tests that every table entry is found exactly, alone, with P and turned with L, and that names
 * outside the table, in another case, with spaces or with a doubled suffix give none.
 */
#include "pdf/vexlor/paper_sizes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace imposer::vexlor {
namespace {

TEST(PaperSizes, TheFixedTableExactlyInBothOrientations) {
  struct Named {
    std::string name;
    double width, height;  // points, portrait
  };
  // The A sizes are the millimetre values converted in double arithmetic; EXPECT_EQ compares
  // doubles exactly, so the table's values must match these to the last bit.
  const Named table[] = {
      // The US sizes are whole and half inches.
      {"HalfLegal", 7 * 72, 8.5 * 72},
      {"Statement", 5.5 * 72, 8.5 * 72},
      {"Letter", 8.5 * 72, 11 * 72},
      {"Legal", 8.5 * 72, 14 * 72},
      {"Ledger", 11 * 72, 17 * 72},
      {"LedgerExtra", 12 * 72, 18 * 72},
      {"A0", 2383.9370078740158, 3370.3937007874015},
      {"A1", 1683.779527559055, 2383.9370078740158},
      {"A2", 1190.551181102362, 1683.779527559055},
      {"A3", 841.8897637795275, 1190.551181102362},
      {"A4", 595.275590551181, 841.8897637795275},
      {"A5", 419.5275590551181, 595.275590551181},
      {"A6", 297.6377952755905, 419.5275590551181},
      {"A7", 209.76377952755905, 297.6377952755905},
  };
  for (const auto& [name, width, height] : table) {
    const Dim size{width, height};
    EXPECT_EQ(LookupPaperSize(name), size) << name;
    EXPECT_EQ(LookupPaperSize(name + "P"), size) << name;
    EXPECT_EQ(LookupPaperSize(name + "L"), (Dim{size.height, size.width})) << name;
  }
}

TEST(PaperSizes, OtherNamesAreUnknown) {
  // Lookups are exact and case-sensitive: "a4" and "A4 " miss, "A8" is not in the table, and "L"
  // or "P" strip to an empty name.
  for (const char* name :
       {"", "L", "P", "a4", "A8", "A4LL", "A4 ", "Tabloid", "customSize-595.27559x841.88976"})
    EXPECT_EQ(LookupPaperSize(name), std::nullopt) << name;
}

}  // namespace
}  // namespace imposer::vexlor

/*
 * Checks the registered paper sizes through the library's lookup, comparing doubles exactly.
 */
#include "server/imposer/utils/paper_sizes.hpp"

#include <gtest/gtest.h>

#include "pdf/vexlor/paper_sizes.hpp"

namespace imposer::utils {
namespace {

TEST(RegisterPaperSizes, RegistersTheFixedTableExactly) {
  RegisterPaperSizes();
  // Each A size is its millimetres times 2.8346456692913384; for example, A4's 210 mm gives
  // 595.275590551181 points. Because equality is exact, the registered values must come from that
  // same double arithmetic.
  const std::vector<std::pair<std::string, vexlor::Dim>> table = {
      {"HalfLegal", {504, 612}},
      {"Statement", {396, 612}},
      {"Letter", {612, 792}},
      {"Legal", {612, 1008}},
      {"Ledger", {792, 1224}},
      {"LedgerExtra", {864, 1296}},
      {"A0", {2383.9370078740158, 3370.3937007874015}},
      {"A1", {1683.779527559055, 2383.9370078740158}},
      {"A2", {1190.551181102362, 1683.779527559055}},
      {"A3", {841.8897637795275, 1190.551181102362}},
      {"A4", {595.275590551181, 841.8897637795275}},
      {"A5", {419.5275590551181, 595.275590551181}},
      {"A6", {297.6377952755905, 419.5275590551181}},
      {"A7", {209.76377952755905, 297.6377952755905}},
  };
  for (const auto& [name, size] : table) {
    EXPECT_EQ(vexlor::LookupPaperSize(name), size) << name;
    // Each fixed name also answers with an "L" suffix and swapped sides, though it was registered
    // only once.
    EXPECT_EQ(vexlor::LookupPaperSize(name + "L"), (vexlor::Dim{size.height, size.width})) << name;
  }
}

TEST(StoreSize, NamesThePortraitSizeAndMarksLandscape) {
  // 297 × 210 mm is landscape. The name carries the portrait sides to five decimals plus "L",
  // while width and height keep the order given.
  const StoredSize landscape = storeSize(297, 210);
  EXPECT_EQ(landscape.name, "customSize-595.27559x841.88976L");
  EXPECT_EQ(landscape.width, 297 * 2.8346456692913384);
  EXPECT_EQ(landscape.height, 210 * 2.8346456692913384);
  EXPECT_EQ(vexlor::LookupPaperSize("customSize-595.27559x841.88976"),
            (vexlor::Dim{210 * 2.8346456692913384, 297 * 2.8346456692913384}));
  EXPECT_EQ(vexlor::LookupPaperSize(landscape.name),
            (vexlor::Dim{297 * 2.8346456692913384, 210 * 2.8346456692913384}));

  const StoredSize portrait = storeSize(210, 297);
  EXPECT_EQ(portrait.name, "customSize-595.27559x841.88976");
  EXPECT_EQ(portrait.width, 210 * 2.8346456692913384);

  EXPECT_EQ(storeSize(100, 100).name, "customSize-283.46457x283.46457");  // square: not landscape
}

}  // namespace
}  // namespace imposer::utils

/*
 * Checks the wrapper's text exactly, then renders real PDFs to check the page size in points, that
 * surrounding white space changes nothing drawn, and that malformed SVG fails.
 */
#include "server/imposer/svg_to_pdf.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "testing/base/raster.hpp"

namespace imposer {
namespace {

TEST(OverlayWrapper, SheetSizeWithOneDecimalAroundTheTrimmedSvg) {
  EXPECT_EQ(OverlayWrapper("<rect/>", 297, 420),
            R"(<svg viewBox="0 0 297.0 420.0" width="297.0" height="420.0"><rect/></svg>)");
  // 320.25 is exact in binary, so it is a true tie and rounds to the even 320.2.
  EXPECT_EQ(OverlayWrapper("\n\n  <rect/>\t\n\n", 320.25, 450),
            R"(<svg viewBox="0 0 320.2 450.0" width="320.2" height="450.0"><rect/></svg>)");
  // No-break and ideographic spaces count as white space too, and 2.35 rounds up to 2.4.
  EXPECT_EQ(OverlayWrapper("\u00a0<g/>\u3000", 1, 2.35),
            R"(<svg viewBox="0 0 1.0 2.4" width="1.0" height="2.4"><g/></svg>)");
}

TEST(SvgToPdf, PageKeepsTheUnroundedSheetSize) {
  const auto pdf = SvgToPdf("<rect width=\"10\" height=\"10\"/>", 320.25, 450);
  ASSERT_TRUE(pdf) << pdf.error().text();
  const std::string& bytes = *pdf;
  std::smatch box;
  ASSERT_TRUE(
      std::regex_search(bytes, box, std::regex(R"(/MediaBox \[ 0 0 ([0-9.]+) ([0-9.]+) \])")));
  // 2.8346456692913384 is 72/25.4 points per millimetre, and the box must match the exact 320.25,
  // not the 320.2 of the view box.
  EXPECT_NEAR(std::stod(box[1]), 320.25 * 2.8346456692913384, 1e-5);
  EXPECT_NEAR(std::stod(box[2]), 450 * 2.8346456692913384, 1e-5);
}

TEST(SvgToPdf, BlankLinesAroundTheSvgDrawTheSame) {
  const std::string mark = R"(<rect x="20" y="30" width="40" height="10"/>)";
  const auto plain = SvgToPdf(mark, 210, 297);
  const auto padded = SvgToPdf("\n\n   " + mark + "\n\n\n", 210, 297);
  ASSERT_TRUE(plain && padded);
  const auto a = testing::RasterOfBytes(*plain);
  const auto b = testing::RasterOfBytes(*padded);
  // Guards against both rasters being blank, which would make the equality below pass trivially.
  EXPECT_GT(a.CountDarker(128), 300);
  EXPECT_EQ(a.grey, b.grey);
}

TEST(SvgToPdf, TextTheRendererRefusesFails) {
  EXPECT_FALSE(SvgToPdf("<rect", 210, 297));
  EXPECT_FALSE(SvgToPdf("</svg><svg>", 210, 297));
}

}  // namespace
}  // namespace imposer

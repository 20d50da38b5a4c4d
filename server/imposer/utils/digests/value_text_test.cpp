/*
 * Pins down the value text and MD5 digest of the three settings records. Each record carries the
 * digest of the one before it: pages, then imposed, then sheets. The tests also check how fields
 * are left out, how optionals and lists are written, and where floats switch to an exponent, so
 * that any change to these names shows up as a failing digest.
 */
#include "server/imposer/utils/digests/value_text.hpp"

#include <gtest/gtest.h>

#include "server/imposer/file_settings.hpp"
#include "server/imposer/utils/digests/md5.hpp"

namespace imposer::utils {
namespace {

using imposer::ImposedFileSettings;
using imposer::PagesFileSettings;
using imposer::SheetsFileSettings;

// The chain of the three records for an A4 booklet, 4-up, on a 450 x 640 sheet.
TEST(HashMd5, SettingsRecordsChainToKnownDigests) {
  // Whole millimetre doubles such as 210 are written without a decimal point, which gives "{210
  // 297}".
  const PagesFileSettings pages{.doc_on_page_size = {210, 297},
                                .page_size = {210, 297},
                                .binding = api::Binding::Of("side"),
                                .is_perfect_bound = false};
  EXPECT_EQ(ValueText(pages), "{{210 297} {210 297} side false}");
  EXPECT_EQ(HashMd5(pages).value(), "bc6370a59e84c46e136b9e2016d8cfc2");

  // The imposed record takes the pages digest as its first field, so a change to any page setting
  // also changes this digest.
  const ImposedFileSettings imposed{.pages_digest = HashMd5(pages).value(),
                                    .nup = 4,
                                    .variant_id = "",
                                    .imposition_mode = api::ImpositionMode::Of("booklet"),
                                    .binding = api::Binding::Of("side"),
                                    .imposed_size = {420, 594}};
  // The two spaces after "4" come from the empty variant_id: the field is still written, as an
  // empty text.
  EXPECT_EQ(ValueText(imposed), "{bc6370a59e84c46e136b9e2016d8cfc2 4  booklet side {420 594}}");
  EXPECT_EQ(HashMd5(imposed).value(), "8fbec4e14aae846876cb9f22337650e2");

  const SheetsFileSettings sheets{
      .imposed_digest = HashMd5(imposed).value(), .size = {450, 640}, .overlays = std::nullopt};
  // Overlays set to std::nullopt are written as "[]".
  EXPECT_EQ(ValueText(sheets), "{8fbec4e14aae846876cb9f22337650e2 {450 640} []}");
  EXPECT_EQ(HashMd5(sheets).value(), "36d8a7ddbd74025c58ab207a30762800");

  // An empty list reads like an absent one.
  EXPECT_EQ(
      HashMd5(SheetsFileSettings{sheets.imposed_digest, sheets.size, std::vector<api::Overlay>{}})
          .value(),
      HashMd5(sheets).value());
}

// The duplex axis ends the imposed record's text unless it is "none", which
// keeps the text, and so the names, of the records made before it was there.
TEST(ValueText, DuplexAxisEndsTheImposedTextUnlessNone) {
  ImposedFileSettings imposed{.pages_digest = "bc6370a59e84c46e136b9e2016d8cfc2",
                              .nup = 4,
                              .variant_id = "",
                              .imposition_mode = api::ImpositionMode::Of("booklet"),
                              .binding = api::Binding::Of("side"),
                              .imposed_size = {420, 594}};
  // Each case pairs a duplex value with the full text it must give. Only "none" leaves the field
  // out, together with the space before it.
  const std::pair<const char*, const char*> cases[] = {
      {"none", "{bc6370a59e84c46e136b9e2016d8cfc2 4  booklet side {420 594}}"},
      {"long", "{bc6370a59e84c46e136b9e2016d8cfc2 4  booklet side {420 594} long}"},
      {"short", "{bc6370a59e84c46e136b9e2016d8cfc2 4  booklet side {420 594} short}"},
  };
  for (const auto& [duplex, text] : cases) {
    imposed.duplex = api::DuplexAxis(duplex);
    EXPECT_EQ(ValueText(imposed), text);
    // The digest must be the MD5 of exactly the text shown, with no hidden bytes added.
    EXPECT_EQ(HashMd5(imposed).value(), Md5Hex(text).value());
  }
  // After "none" is assigned back, the digest matches the one from the first test, so names made
  // before the duplex field existed are found again.
  imposed.duplex = "none";
  EXPECT_EQ(HashMd5(imposed).value(), "8fbec4e14aae846876cb9f22337650e2");
}

TEST(HashMd5, DiffersWhenAnyFieldDiffers) {
  // The second size is 148.5 wide, which is written as "148.5" because it has a fraction.
  const PagesFileSettings base{{148, 210}, {148.5, 210}, api::Binding::Of("side"), false};
  EXPECT_EQ(ValueText(base), "{{148 210} {148.5 210} side false}");
  PagesFileSettings perfect = base;
  perfect.is_perfect_bound = true;
  PagesFileSettings top = base;
  top.binding = "top";
  PagesFileSettings wider = base;
  // A width that differs from 148.5 only in its last digits still changes the text. The shortest
  // form keeps every digit needed to tell the two doubles apart.
  wider.page_size.width = 148.50000000000003;
  for (const auto& other : {perfect, top, wider})
    EXPECT_NE(HashMd5(other).value(), HashMd5(base).value()) << ValueText(other);
  EXPECT_EQ(ValueText(wider), "{{148 210} {148.50000000000003 210} side false}");
}

TEST(ValueText, OverlaysAndOptionals) {
  // The third field of each overlay is optional: {} gives "{0 false}" and 12 gives "{12 true}".
  SheetsFileSettings sheets{
      "d",
      {450, 640},
      std::vector<api::Overlay>{{api::OverlayType::Of("centerMarks"), "<svg/>", {}},
                                {api::OverlayType::Of("pageNumbersOverlay"), "<svg a='1'/>", 12}}};
  EXPECT_EQ(
      ValueText(sheets),
      "{d {450 640} [{centerMarks <svg/> {0 false}} {pageNumbersOverlay <svg a='1'/> {12 true}}]}");
  EXPECT_EQ(ValueText(api::OptInt(12)), "{12 true}");
  EXPECT_EQ(ValueText(api::OptInt()), "{0 false}");
  EXPECT_EQ(ValueText(api::OptSize(api::Size{1, 2})), "{{1 2} true}");
  EXPECT_EQ(ValueText(std::int64_t{-42}), "-42");
  EXPECT_EQ(ValueText(api::List<std::int64_t>(std::vector<std::int64_t>{1, 2, 3})), "[1 2 3]");
}

TEST(ValueText, FloatsInShortestFormWithExponentsOutsideTheRange) {
  // These cases sit at the switch points. 0.0001 stays plain while 0.00001 takes an exponent, and
  // 999999 stays plain while 1e6 becomes "1e+06". 0.1 + 0.2 keeps all its digits.
  const std::vector<std::pair<double, std::string>> cases = {
      {210, "210"},
      {297.5, "297.5"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {0.000025, "2.5e-05"},
      {999999, "999999"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {-0.5, "-0.5"},
      {0, "0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1e+21"},
      {1.5e-300, "1.5e-300"},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(ValueText(value), want) << want;
}

// The digests of the empty text and of "abc", so that Md5Hex is checked without going through any
// record.
TEST(Md5Hex, KnownDigests) {
  EXPECT_EQ(Md5Hex("").value(), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc").value(), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace imposer::utils

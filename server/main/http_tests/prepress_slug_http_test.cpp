// The A5 booklet 4-up on SRA3, the sheet made for it, with its marks through
// the real server: every mark on the sheet and none over a page, and the slug
// naming the source in its own script, shortened when long, never refused;
// drawn with fonts that have its characters, read back as it is named less
// its bidirectional controls, the same bytes each time.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "testing/base/raster.hpp"
#include "testing/http/impose_fixture.hpp"
#include "testing/pdf/sheets.hpp"

namespace imposer::imposer_test {
namespace {

namespace fs = std::filesystem;
using testing::DecodedFile;
using testing::QpdfCheckProblems;
using testing::ReadFileBytes;
using testing::WordsOf;
using vexlor::MmToPoints;

constexpr api::Size kA5{148, 210};
constexpr api::Size kSra3{320, 450};
constexpr double kDpi = 72;  // a pixel a point
// The side: 4-up A5 with 3 mm of bleed, 302 x 432 mm, centred on the sheet.
const vexlor::Rect kSide{MmToPoints(9), MmToPoints(9), MmToPoints(311), MmToPoints(441)};

class PrepressSlugHttp : public ImposeHttp {
 protected:
  // The A5 booklet of `source` on SRA3 with 3 mm of bleed and `marks`.
  api::ImposeRequest Sra3(const std::string& source, const api::PrepressMarks& marks) const {
    api::ImposeRequest request = Request(source, dir_ / "out", 4, kA5, kSra3);
    request.imposition.prepress = api::Prepress{.bleed = 3.0, .marks = marks};
    return request;
  }
  // `numbered` copied under `name`: the same bytes, another name.
  std::string Named(const std::string& numbered, const std::string& name) const {
    const fs::path to = fs::path(dir_ / "named") / name;
    fs::create_directories(to.parent_path());
    fs::copy_file(numbered, to, fs::copy_options::overwrite_existing);
    return to;
  }
};

TEST_F(PrepressSlugHttp, EveryMarkFitsTheSheetAndNoneLiesOverAPage) {
  const std::string source = Numbered(dir_ / "src", 8, kA5);
  const api::ImposeResult plain = Imposed(Sra3(source, {}));
  const imposer::testing::Raster before =
      imposer::testing::RasterOfFile(plain.sheets.filepath, 1, kDpi);
  for (int bits = 1; bits < 16; ++bits) {
    const api::PrepressMarks marks{.crop = (bits & 1) != 0,
                                   .fold = (bits & 2) != 0,
                                   .registration = (bits & 4) != 0,
                                   .slug = (bits & 8) != 0};
    SCOPED_TRACE(bits);
    const api::ImposeResult result = Imposed(Sra3(source, marks));
    ASSERT_EQ(result.sheets.size, kSra3);
    EXPECT_EQ(QpdfCheckProblems(result.sheets.filepath), "");
    const imposer::testing::Raster after =
        imposer::testing::RasterOfFile(result.sheets.filepath, 1, kDpi);
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    // What the marks changed: all of it off the side, pages and bleed.
    int changed = 0, on_side = 0;
    for (int y = 0; y < after.height; ++y)
      for (int x = 0; x < after.width; ++x) {
        if (std::abs(after.At(x, y) - before.At(x, y)) <= 2) continue;
        ++changed;
        const double px = x + 0.5, py = after.height - y - 0.5;
        on_side +=
            px > kSide.llx + 1 && px < kSide.urx - 1 && py > kSide.lly + 1 && py < kSide.ury - 1;
      }
    EXPECT_GT(changed, 10);
    EXPECT_EQ(on_side, 0);
    if (!marks.slug.value) continue;
    // The slug, whole, off the side and on the sheet.
    const auto words = WordsOf(result.sheets.filepath);
    ASSERT_FALSE(words.empty());
    std::string slug;
    for (const auto& word : words[0].words) {
      if (word.y > kSide.lly && word.y < kSide.ury && word.x > kSide.llx && word.x < kSide.urx)
        continue;  // a page's number
      slug += (slug.empty() ? "" : " ") + word.text;
      EXPECT_GT(word.x, 0);
      EXPECT_LT(word.x, words[0].width);
      EXPECT_GT(word.y, 0);
    }
    EXPECT_EQ(slug,
              fs::path(source).filename().string() + " | sheet 1 of 1 | front | 4-up booklet side");
  }
}

TEST_F(PrepressSlugHttp, TheSlugNamesTheSourceAsItIsCalledInItsOwnScript) {
  const std::string numbered = Numbered(dir_ / "src", 8, kA5);
  struct Case {
    std::string name;
    std::string read;       // what a reader of the sheets finds
    bool replaced = false;  // a character no font has, drawn as U+FFFD
  };
  const std::string long_name = std::string(240, 'W') + "-final.pdf";
  const Case cases[] = {
      {"FIRST.pdf", "FIRST.pdf"},
      {"second.pdf", "second.pdf"},
      {"r\u00e9sum\u00e9 caf\u00e9.pdf", "r\u00e9sum\u00e9 caf\u00e9.pdf"},
      {"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1.pdf", "\u0395\u03bb\u03bb\u03ac\u03b4\u03b1.pdf"},
      {"\u4e2d\u6587.pdf", "\u4e2d\u6587.pdf"},
      // Right to left within the line: read in order all the same.
      {"\u062a\u0642\u0631\u064a\u0631.pdf", "\u062a\u0642\u0631\u064a\u0631.pdf"},
      {"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35 \u0e19\u0e49\u0e33.pdf",
       "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35 \u0e19\u0e49\u0e33.pdf"},
      {"\u0928\u092e\u0938\u094d\u0924\u0947 \u0915\u094d\u0937.pdf",
       "\u0928\u092e\u0938\u094d\u0924\u0947 \u0915\u094d\u0937.pdf"},
      {"\U0001f469\u200d\U0001f469\u200d\U0001f467 \u2764\ufe0f.pdf",
       "\U0001f469\u200d\U0001f469\u200d\U0001f467 \u2764\ufe0f.pdf"},
      // The override reverses what follows it as drawn, not as read: left out.
      {"invoice\u202efdp.exe.pdf", "invoicefdp.exe.pdf"},
      {"a\ue000b.pdf", "a\ue000b.pdf", true},
      {long_name, ""},  // shortened, below
  };
  std::set<std::string> sheets_files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    api::ImposeRequest request = Sra3(Named(numbered, c.name), {.crop = true, .slug = true});
    const api::ImposeResult result = Imposed(request);
    sheets_files.insert(result.sheets.filepath);
    const std::string bytes = ReadFileBytes(result.sheets.filepath);
    request.overwrite = true;
    Imposed(request);
    EXPECT_EQ(ReadFileBytes(result.sheets.filepath), bytes) << "made again";
    // What the name's glyphs map to (ToUnicode): U+FFFD only for a character no font has.
    const std::string decoded = DecodedFile(bytes);
    EXPECT_EQ(decoded.find("<fffd>") != std::string::npos, c.replaced);
    const auto words = WordsOf(result.sheets.filepath);
    ASSERT_FALSE(words.empty());
    std::string slug;
    for (const auto& word : words[0].words)
      if (word.y < kSide.lly) slug += (slug.empty() ? "" : " ") + word.text;
    const std::string details = " | sheet 1 of 1 | front | 4-up booklet side";
    if (!c.read.empty()) {
      EXPECT_EQ(slug, c.read + details);
      continue;
    }
    ASSERT_TRUE(slug.ends_with("-final.pdf" + details)) << slug;
    EXPECT_TRUE(slug.starts_with("WWWWWWWW")) << slug;
    EXPECT_NE(slug.find("\u2026"), std::string::npos) << slug;
    EXPECT_LT(slug.size(), long_name.size() + details.size());
  }
  EXPECT_EQ(sheets_files.size(), std::size(cases)) << "each name its own sheets";
}

TEST_F(PrepressSlugHttp, ASheetTooSmallForAMarkIsRefusedNamingIt) {
  const std::string source = Numbered(dir_ / "src", 8, kA5);
  api::ImposeRequest request = Sra3(source, {.crop = true, .registration = true, .slug = true});
  request.imposition.sheetSize = {312, 442};
  EXPECT_EQ(Failed(Impose(request)).message,
            "validation: imposed area with marks must fit on the sheet. needed:312.2x448.0, "
            "sheet:312.0x442.0mm, no room for the crop marks");
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

}  // namespace
}  // namespace imposer::imposer_test

// Step-and-repeat and cut-and-stack through the real server: a double-sided
// card repeated over a press sheet, read back by its words and its pixels.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/raster.hpp"
#include "testing/http/impose_fixture.hpp"
#include "testing/pdf/sheets.hpp"

namespace imposer::imposer_test {
namespace {

namespace fs = std::filesystem;
using imposer::testing::Raster;
using imposer::testing::RasterOfFile;
using testing::WordsOf;

const api::Size kCard{85, 55};
const api::Size kSra3{320, 450};
constexpr std::array<unsigned char, 3> kRed{255, 0, 0};
constexpr std::array<unsigned char, 3> kBlue{0, 0, 255};
constexpr double kPixelsPerMm = 5;

// A card whose front is red and back blue, each with its word near the top
// left corner and a few hundred lines of drawing, so that each copy of a
// side's content would cost some KB.
std::string CardSource() {
  testing::TestPdf pdf;
  pdf.pages_extra = fmt::format("/Resources {}", testing::kHelveticaResources);
  const vexlor::Dim size = utils::ToPoints(kCard);
  unsigned state = 12345;
  auto next = [&state](int range) {
    return static_cast<int>((state = state * 1103515245u + 12345u) / 65536u % range);
  };
  for (const auto& [colour, word] : {std::pair{"1 0 0", "FRONT"}, std::pair{"0 0 1", "BACK"}}) {
    // Lines in the colour of the side, in the lower half of the card only.
    std::string drawing = fmt::format("{} RG 0.2 w\n", colour);
    for (int line = 0; line < 300; ++line)
      drawing += fmt::format("{} {} m {} {} l S\n", next(240), next(70), next(240), next(70));
    pdf.pages.push_back({.width = size.width,
                         .height = size.height,
                         .content = {fmt::format(
                             "{} rg 0 0 {:.3f} {:.3f} re f\n{}0 g BT /F1 12 Tf 12 {:.3f} Td "
                             "({}) Tj ET\n",
                             colour, size.width, size.height, drawing, size.height - 24, word)}});
  }
  return testing::Serialise(pdf);
}

// Where the cells lie on a sheet side, in millimetres from its top left: a
// block of cols x rows cells, centred, each trim `bleed` in from its cell.
struct Cells {
  api::Grid grid;
  double bleed = 0;
  double x0 = 0, y0 = 0;  // the block's top left

  Cells(api::Grid g, double b) : grid(g), bleed(b) {
    x0 = (kSra3.width - static_cast<double>(grid.cols) * Pitch().width) / 2;
    y0 = (kSra3.height - static_cast<double>(grid.rows) * Pitch().height) / 2;
  }
  api::Size Pitch() const { return {kCard.width + 2 * bleed, kCard.height + 2 * bleed}; }
  // The trim of cell (row, col), seen from the front or, mirrored left to
  // right, from the back after the long-edge turn: {left, top}.
  std::pair<double, double> Trim(std::int64_t row, std::int64_t col, bool back) const {
    const double left = x0 + bleed + static_cast<double>(col) * Pitch().width;
    const double top = y0 + bleed + static_cast<double>(row) * Pitch().height;
    return {back ? kSra3.width - left - kCard.width : left, top};
  }
};

Raster::Box PixelsOf(double left, double top, double width, double height) {
  const auto px = [](double mm) { return static_cast<int>(mm * kPixelsPerMm); };
  // One pixel in from each edge: smoothing mixes the edge pixels with what lies beyond.
  return {px(left) + 1, px(top) + 1, px(left + width) - 2, px(top + height) - 2};
}

using RepeatModesHttp = ImposeHttp;

TEST_F(RepeatModesHttp, ACardStepAndRepeatFillsEveryCellUprightWithItsBackBehind) {
  const std::string source = dir_.Write("card.pdf", CardSource());
  const auto source_size = fs::file_size(source);
  struct Case {
    const char* name;
    double bleed;  // with prepress and crop marks when more than 0
  };
  for (const Case& c : {Case{"plain", 0}, Case{"bleed and crop marks", 3}}) {
    SCOPED_TRACE(c.name);
    api::ImposeRequest request =
        Request(source, dir_ / c.name, 10, kCard, kSra3, "side", "stepAndRepeat", "long");
    if (c.bleed > 0)
      request.imposition.prepress =
          api::Prepress{.bleed = c.bleed, .marks = api::PrepressMarks{.crop = true}};
    const api::ImposeResult result = Imposed(request);
    // 2 x 5 upright leaves the widest margins on SRA3, with the bleed or without.
    EXPECT_EQ(result.impositionChanges.grid, api::Opt<api::Grid>(api::Grid{2, 5}));
    ASSERT_EQ(result.sheets.numberPages, 2);
    const Cells cells({2, 5}, c.bleed);
    const std::string& sheets = result.sheets.filepath;
    for (const std::string& path : {result.imposed.filepath, sheets})
      EXPECT_EQ(testing::QpdfCheckProblems(path), "") << path;
    // Each side's content once in the file, not once a cell: ten copies of
    // either side's drawing would add more than 50 KB.
    EXPECT_LE(fs::file_size(sheets), source_size + 6000);

    const auto words = WordsOf(sheets);
    ASSERT_EQ(words.size(), 2u);
    for (const bool back : {false, true}) {
      SCOPED_TRACE(back ? "back" : "front");
      const Raster raster =
          RasterOfFile(sheets, back ? 2 : 1, 25.4 * kPixelsPerMm, imposer::testing::Colours::kRgb);
      ASSERT_EQ(raster.width, static_cast<int>(std::lround(kSra3.width * kPixelsPerMm)));
      const auto& page_words = words[back ? 1 : 0].words;
      ASSERT_EQ(page_words.size(), 10u);
      for (std::int64_t row = 0; row < 5; ++row)
        for (std::int64_t col = 0; col < 2; ++col) {
          // The back of each front cell lies behind it after the turn.
          const auto [left, top] = cells.Trim(row, col, back);
          // The lower half of the card, where only its drawing is, and no mark.
          EXPECT_EQ(
              raster.CountOff(PixelsOf(left, top + kCard.height / 2, kCard.width, kCard.height / 2),
                              back ? kBlue : kRed, 8),
              0)
              << "cell " << row << "," << col;
          // Its word upright at its top left, where the card has it.
          int found = 0;
          for (const auto& word : page_words) {
            const double x = word.x / 72 * 25.4 - left;
            const double y = kSra3.height - word.y / 72 * 25.4 - top;
            if (x > 4 && x < 30 && y > 2 && y < 12) {
              ++found;
              EXPECT_EQ(word.text, back ? "BACK" : "FRONT");
            }
          }
          EXPECT_EQ(found, 1) << "cell " << row << "," << col;
        }
      if (c.bleed == 0) continue;
      // A crop mark on every cut: at each trim edge between the columns,
      // above the block, from the bleed out, 5 mm long.
      for (std::int64_t col = 0; col < 2; ++col)
        for (const double edge : {0.0, kCard.width}) {
          const double x = cells.Trim(0, col, false).first + edge;
          const Raster::Box mark{static_cast<int>((x - 0.4) * kPixelsPerMm),
                                 static_cast<int>((cells.y0 - 5) * kPixelsPerMm),
                                 static_cast<int>((x + 0.4) * kPixelsPerMm),
                                 static_cast<int>((cells.y0 - 1) * kPixelsPerMm)};
          EXPECT_GT(raster.CountOff(mark, {255, 255, 255}, 60), 0) << "mark at x " << x;
        }
    }
  }
}

// A card with an image of known size stepped and repeated 21-up with bleed
// and crop marks: the sheets file holds the card's content once, not once a
// cell. It may be no more than 5 % above one copy of that content (the card
// less the same card drawing nothing) plus the page structure (the sheets
// file of that blank card: sheet pages, cell placements, marks, forms).
TEST_F(RepeatModesHttp, TheRepeatedCardIsWrittenOnceAFile) {
  const vexlor::Dim size = utils::ToPoints(kCard);
  constexpr int kPixels = 160;  // 76800 bytes of image
  const std::string card_pdf = testing::CardPdf(size.width, size.height, kPixels);
  const std::string card = dir_.Write("card.pdf", card_pdf);
  const std::string blank =
      dir_.Write("blank.pdf", testing::CardPdf(size.width, size.height, 0, /*blank=*/true));
  const auto sheets_of = [&](const std::string& source) {
    api::ImposeRequest request = Request(source, dir_ / fs::path(source).stem().string(), 21, kCard,
                                         kSra3, "side", "stepAndRepeat", "long");
    request.imposition.prepress =
        api::Prepress{.bleed = 3.0, .marks = api::PrepressMarks{.crop = true}};
    const api::ImposeResult result = Imposed(request);
    EXPECT_EQ(result.sheets.numberPages, 2);
    return testing::ReadFileBytes(result.sheets.filepath);
  };
  const std::string sheets = sheets_of(card);
  const std::string structure = sheets_of(blank);
  const double content = static_cast<double>(card_pdf.size() - fs::file_size(blank));
  ASSERT_GT(content, 3 * kPixels * kPixels);
  EXPECT_LE(static_cast<double>(sheets.size()),
            1.05 * (content + static_cast<double>(structure.size())))
      << "content " << content << " bytes, structure " << structure.size() << ", sheets "
      << sheets.size();
  // The image's data, as the source stores it, once.
  const std::size_t data = card_pdf.find("stream\n", card_pdf.find("/Subtype /Image")) + 7;
  const std::string image = card_pdf.substr(data, 3 * kPixels * kPixels);
  std::size_t copies = 0;
  for (auto at = sheets.find(image); at != std::string::npos; at = sheets.find(image, at + 1))
    ++copies;
  EXPECT_EQ(copies, 1u);
}

// /page-ordering answers what /impose lays out: the same grid, chosen from
// the page and sheet sizes, and the same slots; the numbers land in the
// cells those slots name.
TEST_F(RepeatModesHttp, PageOrderingShowsTheSlotsImposeUses) {
  const api::Size a6{105, 148};
  const std::string source = Numbered(dir_ / "src", 13, a6);
  for (const char* mode : {"cutAndStack", "stepAndRepeat"}) {
    SCOPED_TRACE(mode);
    const api::ImposeRequest request =
        Request(source, dir_ / mode, 8, a6, kSra3, "side", mode, "short");
    const api::ImposeResult result = Imposed(request);
    const HttpReply ordering = Call(
        "/page-ordering",
        fmt::format(R"({{"nPages":13,"imposition":{}}})", api::EncodeJson(request.imposition)));
    ASSERT_EQ(ordering.status, 200) << ordering.body;
    EXPECT_EQ(api::DecodeJson<api::ImposedPageOrderingInfo>(ordering.body).value(),
              result.imposedPageOrderingInfo);
    // 8 A6 pages on SRA3: only 2 x 4 turned (296 x 420) fits.
    EXPECT_EQ(result.impositionChanges.grid, api::Opt<api::Grid>(api::Grid{2, 4}));
    const auto& slots = *result.imposedPageOrderingInfo;
    const auto sides = WordsOf(result.sheets.filepath);
    ASSERT_EQ(sides.size() * 8, slots.size());
    for (std::size_t k = 0; k < slots.size(); ++k) {
      if (slots[k].isBlank) continue;
      int shown = 0;
      for (const auto& word : sides[k / 8].words)
        shown += word.text == std::to_string(slots[k].pageNumber);
      EXPECT_GE(shown, 1) << "slot " << k << " page " << slots[k].pageNumber;
    }
  }
}

TEST_F(RepeatModesHttp, GridsAndSheetsThatCannotHoldThemAreRefused) {
  const std::string source = dir_.Write("card.pdf", CardSource());
  api::ImposeRequest request =
      Request(source, dir_ / "out", 4, kCard, kSra3, "side", "booklet", "long");
  request.imposition.grid = api::Grid{2, 2};
  const HttpReply with_catalogue = Impose(request);
  EXPECT_EQ(with_catalogue.status, 400) << with_catalogue.body;
  EXPECT_NE(with_catalogue.body.find("needs impositionMode stepAndRepeat or cutAndStack, not "
                                     "booklet"),
            std::string::npos)
      << with_catalogue.body;

  request.imposition.impositionMode = api::ImpositionMode::Of("cutAndStack");
  request.imposition.grid = api::Grid{3, 2};
  const HttpReply mismatch = Impose(request);
  EXPECT_EQ(mismatch.status, 400) << mismatch.body;
  EXPECT_NE(mismatch.body.find("cols 3 x rows 2 must equal nup 4"), std::string::npos)
      << mismatch.body;

  // 40 cards fit SRA3 in no shape: refused with the sizes of the shape that
  // overflows least (4 x 10 upright, 100 mm too high), before any file is made.
  request.imposition.nup = 40;
  request.imposition.grid = {};
  EXPECT_EQ(Failed(Impose(request)).message,
            "validation: imposed size must be less than sheet size. imposed:340.0x550.0, "
            "sheet:320.0x450.0mm");
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

}  // namespace
}  // namespace imposer::imposer_test

// Work-and-turn and work-and-tumble through the real server: each sheets
// page printed, the sheet turned on its axis and the same page printed on
// its other face; every page is then found with its own back behind it, the
// right way up.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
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
using testing::QpdfCheckProblems;
using testing::WordsOf;

const api::Size kA6{105, 148};
const api::Size kCard{85, 55};
constexpr double kPixelsPerMm = 5;
constexpr std::array<unsigned char, 3> kRed{255, 0, 0};
constexpr std::array<unsigned char, 3> kBlue{0, 0, 255};
constexpr std::array<unsigned char, 3> kWhite{255, 255, 255};

double ToMm(double points) { return points / 72 * 25.4; }

// `pages` pages of `size`, each drawing its number off-centre (towards the
// top left), so that a page upside down shows it elsewhere.
std::string NumberedOffCentre(const testing::TempDir& dir, int pages, api::Size size) {
  const vexlor::Dim points = utils::ToPoints(size);
  return dir.Write("numbered.pdf", testing::NumberedPdf(std::vector<testing::NumberedPage>(
                                       static_cast<std::size_t>(pages),
                                       {.media_box = {0, 0, points.width, points.height}})));
}

// A card, its front red with the word FACE and its back blue with BACK,
// words of nearly one width, each near the top left, the lower half only
// colour.
std::string Card(const testing::TempDir& dir) {
  testing::TestPdf pdf;
  pdf.pages_extra = fmt::format("/Resources {}", testing::kHelveticaResources);
  const vexlor::Dim size = utils::ToPoints(kCard);
  for (const auto& [colour, word] : {std::pair{"1 0 0", "FACE"}, std::pair{"0 0 1", "BACK"}})
    pdf.pages.push_back(
        {.width = size.width,
         .height = size.height,
         .content = {fmt::format("{} rg 0 0 {:.3f} {:.3f} re f\n0 g BT /F1 12 Tf 12 {:.3f} Td "
                                 "({}) Tj ET\n",
                                 colour, size.width, size.height, size.height - 24, word)}});
  return dir.Write("card.pdf", testing::Serialise(pdf));
}

// A rectangle on the sheet page in millimetres from its lower left.
struct Box {
  double left, bottom, right, top;
};

// Where the cells' trims lie on a sheet page: the front and back sides, each
// a grid of cells `bleed` apart from their neighbours and the side's edge,
// paired and centred on the sheet.
struct PairedCells {
  api::Size sheet;
  api::Grid grid;
  api::Size cell;  // the trim
  double bleed = 0;
  bool across = true;  // work-and-turn: front left, back right; else front on top

  api::Size Pitch() const { return {cell.width + 2 * bleed, cell.height + 2 * bleed}; }
  api::Size Side() const {
    return {static_cast<double>(grid.cols) * Pitch().width,
            static_cast<double>(grid.rows) * Pitch().height};
  }
  api::Size Pair() const {
    return across ? api::Size{2 * Side().width, Side().height}
                  : api::Size{Side().width, 2 * Side().height};
  }
  // The trim holding the point, if any.
  std::optional<Box> TrimAt(double x, double y) const {
    const double left = (sheet.width - Pair().width) / 2;
    const double bottom = (sheet.height - Pair().height) / 2;
    // Both sides lie on one grid of twice the columns (rows), equally pitched.
    const auto col = static_cast<std::int64_t>(std::floor((x - left) / Pitch().width));
    const auto row = static_cast<std::int64_t>(std::floor((y - bottom) / Pitch().height));
    if (col < 0 || row < 0 || col >= grid.cols * (across ? 2 : 1) ||
        row >= grid.rows * (across ? 1 : 2))
      return std::nullopt;
    const double l = left + static_cast<double>(col) * Pitch().width + bleed;
    const double b = bottom + static_cast<double>(row) * Pitch().height + bleed;
    return Box{l, b, l + cell.width, b + cell.height};
  }
  // The second pass: the sheet turned over on its axis, side to side or
  // head over foot, so what lies behind a box is the page's box mirrored on
  // the sheet's middle.
  Box Behind(const Box& box) const {
    if (across) return {sheet.width - box.right, box.bottom, sheet.width - box.left, box.top};
    return {box.left, sheet.height - box.top, box.right, sheet.height - box.bottom};
  }
};

// Every word that sits on a page, with its page's own back behind it: the
// word `partner` gives, at the same place in the box behind as in its own,
// so that the piece turned over on the press's axis shows it the same way up.
std::vector<std::string> BacksMisplaced(const testing::TextPage& plate, const PairedCells& cells,
                                        const std::function<std::string(std::string)>& partner,
                                        int& checked) {
  std::vector<std::string> problems;
  for (const auto& word : plate.words) {
    const double x = ToMm(word.x), y = ToMm(word.y);
    const std::string back = partner(word.text);
    const auto trim = cells.TrimAt(x, y);
    if (back.empty() || !trim) continue;
    ++checked;
    const Box behind = cells.Behind(*trim);
    const double want_x = behind.left + (x - trim->left);
    const double want_y = behind.bottom + (y - trim->bottom);
    int found = 0;
    for (const auto& other : plate.words)
      if (std::abs(ToMm(other.x) - want_x) < 1.5 && std::abs(ToMm(other.y) - want_y) < 1.5) {
        ++found;
        if (other.text != back)
          problems.push_back(
              fmt::format("{} has {} behind it, not {}", word.text, other.text, back));
      }
    if (found != 1)
      problems.push_back(fmt::format("{} at {:.1f},{:.1f}: {} words at {:.1f},{:.1f} behind it",
                                     word.text, x, y, found, want_x, want_y));
  }
  return problems;
}

// The pixels of a box, one in from each edge, which smoothing mixes.
Raster::Box PixelsOf(const Box& box, double sheet_height) {
  const auto px = [](double mm) { return static_cast<int>(std::lround(mm * kPixelsPerMm)); };
  return {px(box.left) + 1, px(sheet_height - box.top) + 1, px(box.right) - 2,
          px(sheet_height - box.bottom) - 2};
}

std::string BookletPartner(const std::string& word) {
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return "";
  const int page = std::stoi(word);
  return std::to_string(page % 2 == 1 ? page + 1 : page - 1);
}

std::string CardPartner(const std::string& word) {
  return word == "FACE" ? "BACK" : word == "BACK" ? "FACE" : "";
}

using SheetWorkHttp = ImposeHttp;

TEST_F(SheetWorkHttp, EveryPageHasItsOwnBackBehindItAfterTheTurn) {
  struct Case {
    const char* name;
    const char* sheet_work;
    const char* duplex;
    bool card;            // a stepAndRepeat card with bleed and marks, else an 8-page booklet
    const char* binding;  // the booklet is bound on the edge the sheet turns over
    api::Grid grid;       // of one side
    api::Size sheet;
  };
  const Case cases[] = {
      {"booklet turned", "workAndTurn", "long", false, "side", {2, 2}, {450, 320}},
      {"booklet tumbled", "workAndTumble", "short", false, "top", {2, 2}, {320, 640}},
      {"card turned", "workAndTurn", "long", true, "side", {2, 4}, {450, 320}},
      {"card tumbled", "workAndTumble", "short", true, "side", {4, 2}, {450, 320}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool across = std::string_view(c.sheet_work) == "workAndTurn";
    const fs::path out = dir_ / c.name;
    const std::string source = c.card ? Card(dir_) : NumberedOffCentre(dir_, 8, kA6);
    api::ImposeRequest request =
        c.card ? Request(source, out, 8, kCard, c.sheet, c.binding, "stepAndRepeat", c.duplex)
               : Request(source, out, 4, kA6, c.sheet, c.binding, "booklet", c.duplex);
    const double bleed = c.card ? 3 : 0;
    if (c.card) {
      request.imposition.grid = c.grid;
      request.imposition.prepress = api::Prepress{
          .bleed = bleed,
          .marks = api::PrepressMarks{.crop = true, .registration = true, .slug = true}};
    }
    request.imposition.sheetWork = api::SheetWork(c.sheet_work);
    const api::ImposeResult result = Imposed(request);
    ASSERT_EQ(result.imposed.numberPages, 2);
    ASSERT_EQ(result.sheets.numberPages, 1);
    EXPECT_EQ(result.sheets.size, c.sheet);
    EXPECT_EQ(QpdfCheckProblems(result.sheets.filepath), "");

    const PairedCells cells{.sheet = c.sheet,
                            .grid = c.grid,
                            .cell = c.card ? kCard : kA6,
                            .bleed = bleed,
                            .across = across};
    ASSERT_NEAR(result.imposed.size.width, cells.Side().width, 0.01);
    ASSERT_NEAR(result.imposed.size.height, cells.Side().height, 0.01);
    const auto plates = WordsOf(result.sheets.filepath);
    ASSERT_EQ(plates.size(), 1u);
    int checked = 0;
    EXPECT_EQ(BacksMisplaced(plates[0], cells, c.card ? CardPartner : BookletPartner, checked),
              std::vector<std::string>{});
    // Every page of the sheet, front and back: 8 booklet pages, 8 cards a side.
    EXPECT_EQ(checked, c.card ? 16 : 8);
    if (!c.card) continue;

    // The slug names the sheet work, once for the sheet page.
    int slugs = 0;
    for (const auto& word : plates[0].words)
      slugs += word.text == (across ? "work-and-turn" : "work-and-tumble");
    EXPECT_EQ(slugs, 1);
    // The colours as the press lays them: the lower half of every red
    // front's trim has blue behind it, and the other way round.
    const Raster raster = RasterOfFile(result.sheets.filepath, 1, 25.4 * kPixelsPerMm,
                                       imposer::testing::Colours::kRgb);
    for (const auto& word : plates[0].words) {
      const auto trim = cells.TrimAt(ToMm(word.x), ToMm(word.y));
      if (CardPartner(word.text).empty() || !trim) continue;
      const double middle = (trim->bottom + trim->top) / 2;
      const Box lower{trim->left, trim->bottom, trim->right, middle};
      const Box behind = cells.Behind(*trim);
      const Box behind_lower{behind.left, behind.bottom, behind.right,
                             behind.bottom + (middle - trim->bottom)};
      const bool front = word.text == "FACE";
      EXPECT_EQ(raster.CountOff(PixelsOf(lower, c.sheet.height), front ? kRed : kBlue, 8), 0)
          << word.text;
      EXPECT_EQ(raster.CountOff(PixelsOf(behind_lower, c.sheet.height), front ? kBlue : kRed, 8), 0)
          << word.text << " behind";
    }
    // The middle cut: a crop mark on each of its two trims beyond both ends
    // of the paired area, in the margin, 3 to 8 mm from the trim; between
    // the trims only the two pages' bleed, no mark.
    const api::Size pair = cells.Pair();
    const double left = (c.sheet.width - pair.width) / 2;
    const double bottom = (c.sheet.height - pair.height) / 2;
    const double middle = across ? left + pair.width / 2 : bottom + pair.height / 2;
    for (const double trim : {middle - bleed, middle + bleed})
      for (const bool far_end : {false, true}) {
        const double from = across
                                ? (far_end ? bottom + pair.height : bottom) + (far_end ? 1 : -1) * 4
                                : (far_end ? left + pair.width : left) + (far_end ? 1 : -1) * 4;
        const Box mark = across ? Box{trim - 0.4, std::min(from, from + (far_end ? 3 : -3)),
                                      trim + 0.4, std::max(from, from + (far_end ? 3 : -3))}
                                : Box{std::min(from, from + (far_end ? 3 : -3)), trim - 0.4,
                                      std::max(from, from + (far_end ? 3 : -3)), trim + 0.4};
        EXPECT_GT(raster.CountOff(PixelsOf(mark, c.sheet.height), kWhite, 60), 0)
            << "mark at " << trim << (far_end ? " far end" : " near end");
      }
  }
}

TEST_F(SheetWorkHttp, SheetwiseGivenKeepsEveryNameAndByte) {
  const std::string source = NumberedOffCentre(dir_, 8, kA6);
  api::ImposeRequest request =
      Request(source, dir_ / "absent", 4, kA6, {450, 320}, "side", "booklet", "long");
  request.imposition.overlays =
      std::vector<api::Overlay>{{.svg = R"(<rect width="9" height="9"/>)"}};
  request.imposition.overlays->front().kind.value = "centerMarks";
  const HttpReply absent = Impose(request);
  ASSERT_EQ(absent.status, 200) << absent.body;
  request.outputDirBase = dir_ / "given";
  request.imposition.sheetWork = api::SheetWork::Of("sheetwise");
  const HttpReply given = Impose(request);
  ASSERT_EQ(given.status, 200) << given.body;
  std::string moved = given.body;
  for (std::size_t at; (at = moved.find("/given/")) != std::string::npos;)
    moved.replace(at, 7, "/absent/");
  EXPECT_EQ(moved, absent.body);
  const auto result = api::DecodeJson<api::ImposeResult>(absent.body).value();
  std::string sheets = result.sheets.filepath;
  EXPECT_EQ(testing::ReadFileBytes(sheets),
            testing::ReadFileBytes(sheets.replace(sheets.find("/absent/"), 8, "/given/")));
}

TEST_F(SheetWorkHttp, WrongValuesContradictionsAndSmallSheetsAreRefused) {
  const std::string source = Card(dir_);
  api::ImposeRequest request =
      Request(source, dir_ / "out", 8, kCard, {320, 450}, "side", "stepAndRepeat", "none");
  request.imposition.grid = api::Grid{2, 4};
  struct Refusal {
    const char* sheet_work;
    const char* duplex;
    const char* says;
  };
  for (const Refusal& r : {
           Refusal{"workAndFlop", "long", "invalid: sheetWork (invalid value: workAndFlop)"},
           Refusal{"workAndTurn", "none",
                   R"(invalid: sheetWork (\"workAndTurn\" turns the sheet side to side: duplex )"
                   R"(must be \"long\", not \"none\"))"},
           Refusal{"workAndTumble", "long",
                   R"(invalid: sheetWork (\"workAndTumble\" turns the sheet head over foot: )"
                   R"(duplex must be \"short\", not \"long\"))"},
       }) {
    request.imposition.sheetWork = api::SheetWork(r.sheet_work);
    request.imposition.duplex.value = r.duplex;
    const HttpReply reply = Impose(request);
    EXPECT_EQ(reply.status, 400) << reply.body;
    EXPECT_NE(reply.body.find(r.says), std::string::npos) << reply.body;
  }

  // Each side fits SRA3 upright (182 x 244 with the bleed), not its half
  // across, where 8 cells fit as 1 x 8: refused naming that half before any
  // file is made.
  request.imposition.sheetWork = api::SheetWork::Of("workAndTurn");
  request.imposition.duplex.value = "long";
  request.imposition.prepress = api::Prepress{.bleed = 3};
  EXPECT_EQ(Failed(Impose(request)).message,
            "validation: imposed size must be less than sheet size. imposed:182.0x244.0, half "
            "sheet (workAndTurn):160.0x450.0mm, where 8 cells of 91.0x61.0mm fit");
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

}  // namespace
}  // namespace imposer::imposer_test

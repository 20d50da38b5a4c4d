// Sheets a press runs as they are: nothing in the gripper band, the colour
// bar's patches on the tail edge clear of every other mark, backs moved by
// their offset, and a job refused before any file when the press leaves it
// no room.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "server/imposer/pipeline.hpp"
#include "server/imposer/prepress/colour_bar.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "testing/base/page_words.hpp"
#include "testing/base/raster.hpp"
#include "testing/pdf/print_ready.hpp"
#include "testing/server/plans.hpp"

namespace imposer {
namespace {

struct Job {
  const char* what;
  const char* mode;
  std::int64_t nup;
  api::Size page;
  api::Size sheet;
  int pages;
  const char* duplex = "long";
};

api::Prepress EveryMark(double gripper) {
  return {.bleed = 3,
          .marks = api::PrepressMarks{.crop = true,
                                      .fold = true,
                                      .registration = true,
                                      .slug = true,
                                      .colourBar = true,
                                      .collating = true},
          .gripper = gripper};
}

// The job imposed from a print-ready source of its page size into `dir`.
base::Result<Plan> Impose(const testing::TempDir& dir, const Job& job,
                          const api::Prepress& prepress) {
  const std::string source =
      dir.Write("source.pdf", testing::PrintReadyPdf({.pages = job.pages,
                                                      .trim_width_mm = job.page.width,
                                                      .trim_height_mm = job.page.height}));
  api::ImposeRequest request = testing::Request(source, job.nup, job.page, "side");
  request.outputDirBase = dir / "out";
  request.imposition.impositionMode.value = job.mode;
  request.imposition.sheetSize = job.sheet;
  request.imposition.duplex.value = job.duplex;
  request.imposition.docOnPageSize = job.page;
  request.imposition.prepress = prepress;
  return GeneratePagesAndImpose(request);
}

// The pixels with any ink in the rows of `raster` from `from` to `to` (from
// the top, inclusive).
int InkInRows(const testing::Raster& raster, int from, int to) {
  int ink = 0;
  for (int y = std::max(0, from); y <= std::min(raster.height - 1, to); ++y)
    for (int x = 0; x < raster.width; ++x) ink += raster.At(x, y) < 250;
  return ink;
}

TEST(PressSheets, NoInkInTheGripperBandInAnyMode) {
  constexpr double kGripper = 15;
  constexpr double kDpi = 25.4 * 4;  // 4 pixels a millimetre
  const Job jobs[] = {
      {"booklet", "booklet", 4, {105, 148}, {320, 450}, 8},
      {"perfect", "perfect", 8, {74, 105}, {340, 450}, 16},
      {"step and repeat", "stepAndRepeat", 8, {85, 55}, {320, 450}, 2},
      {"cut and stack, tumbled", "cutAndStack", 6, {85, 55}, {320, 450}, 12, "short"},
  };
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.what);
    const testing::TempDir dir;
    auto plan = Impose(dir, job, EveryMark(kGripper));
    ASSERT_TRUE(plan.has_value()) << plan.error().text();
    const bool tumbled = std::string(job.duplex) == "short";
    // The band but for its innermost pixel, which smoothing may tint.
    const int band = static_cast<int>(kGripper * 4) - 1;
    for (int page = 1; page <= plan->sheets.page_count; ++page) {
      const testing::Raster raster = testing::RasterOfFile(plan->sheets.path, page, kDpi);
      EXPECT_EQ(InkInRows(raster, raster.height - band, raster.height - 1), 0) << "page " << page;
      if (tumbled) EXPECT_EQ(InkInRows(raster, 0, band - 1), 0) << "page " << page;
      EXPECT_GT(InkInRows(raster, band, raster.height - band), 0) << "page " << page;
    }
  }
}

TEST(PressSheets, AJobThePressLeavesNoRoomForIsRefusedWithBothSizes) {
  const testing::TempDir dir;
  const Job cards{"cards", "stepAndRepeat", 21, {85, 55}, {320, 450}, 2};
  const api::Prepress bleed{.bleed = 3};
  ASSERT_TRUE(Impose(dir, cards, bleed).has_value());
  struct Case {
    const char* what;
    Job job;
    api::Prepress prepress;
    std::string text;
  };
  const auto with = [&](auto change) {
    api::Prepress p = bleed;
    change(p);
    return p;
  };
  const Case cases[] = {
      {"gripper", cards, with([](api::Prepress& p) { p.gripper = 25; }),
       "imposed area with marks must fit on the sheet less the gripper (25.0mm). "
       "needed:273.0x427.0, available:320.0x425.0mm"},
      {"gripper at the top and bottom",
       {"tumbled", "stepAndRepeat", 21, {85, 55}, {320, 450}, 2, "short"},
       with([](api::Prepress& p) { p.gripper = 12; }),
       "imposed area with marks must fit on the sheet less the gripper (12.0mm at the top and "
       "bottom). needed:273.0x427.0, available:320.0x426.0mm"},
      {"colour bar and back offset",
       {"shorter sheet", "stepAndRepeat", 21, {85, 55}, {320, 445}, 2},
       with([](api::Prepress& p) {
         p.marks = api::PrepressMarks{.colourBar = true};
         p.backOffset = api::BackOffset{.x = 1, .y = 5};
       }),
       "imposed area with marks must fit on the sheet less the colour bar (12.0mm) and the back "
       "offset (1.0x5.0mm on every side). needed:273.0x427.0, available:318.0x423.0mm"},
      {"no room for the colour bar",
       {"narrow", "stepAndRepeat", 2, {10, 20}, {25, 500}, 2},
       {.marks = api::PrepressMarks{.colourBar = true}},
       "imposed area with marks must fit on the sheet less the colour bar (12.0mm). "
       "needed:10.0x40.0, available:25.0x488.0mm, no room for the colour bar"},
  };
  for (const Case& c : cases) {
    const testing::TempDir out;
    auto refused = Impose(out, c.job, c.prepress);
    ASSERT_FALSE(refused.has_value()) << c.what;
    EXPECT_NE(refused.error().text().find(c.text), std::string::npos)
        << c.what << ": " << refused.error().text();
    EXPECT_FALSE(std::filesystem::exists(out / "out")) << c.what;
  }
}

// A patch as the sheet's content fills it: its DeviceCMYK colour and box.
struct Filled {
  std::array<double, 4> cmyk;
  vexlor::Rect box;
};

// Every rectangle the content fills after setting a DeviceCMYK colour with
// "c m y k k", as the marks draw them.
std::vector<Filled> CmykFills(const std::string& content) {
  static const std::regex colour(R"(([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+) k\n?)");
  static const std::regex rect(R"(^\s*([\d.-]+) ([\d.-]+) ([\d.-]+) ([\d.-]+) re\s*)");
  std::vector<Filled> fills;
  for (auto it = std::sregex_iterator(content.begin(), content.end(), colour);
       it != std::sregex_iterator(); ++it) {
    const std::array<double, 4> cmyk{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                                     std::stod((*it)[4])};
    std::string rest = it->suffix();
    std::smatch r;
    while (std::regex_search(rest, r, rect)) {
      const double x = std::stod(r[1]), y = std::stod(r[2]);
      fills.push_back({cmyk, {x, y, x + std::stod(r[3]), y + std::stod(r[4])}});
      rest = r.suffix();
    }
  }
  return fills;
}

TEST(PressSheets, TheColourBarsPatchesLieOnTheTailEdgeClearOfEveryMark) {
  const Job jobs[] = {
      // 3 x 7 cards with bleed: 273 mm printed, 8 zones.
      {"cards", "stepAndRepeat", 21, {85, 55}, {320, 490}, 2},
      // Two A6 pages with bleed about a fold: 216 mm printed, 6 zones.
      {"booklet", "booklet", 2, {105, 148}, {260, 280}, 4},
  };
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.what);
    const testing::TempDir dir;
    api::Prepress prepress = EveryMark(10);
    auto plan = Impose(dir, job, prepress);
    ASSERT_TRUE(plan.has_value()) << plan.error().text();
    auto sheets = utils::ReadPdf(plan->sheets.path);
    ASSERT_TRUE(sheets.has_value());
    auto content = sheets->PageAt(1)->DecodedContent();
    ASSERT_TRUE(content.has_value());
    const std::vector<Filled> patches = CmykFills(*content);
    const double printed = vexlor::PointsToMm(plan->prepress->marked.size.width);
    const auto sets = static_cast<std::size_t>(std::floor(printed / 32));
    ASSERT_EQ(patches.size(), sets * prepress::kColourBarSet.size()) << printed << " mm printed";
    // The other marks and the side, as placed.
    prepress::MarkOptions others = plan->prepress->marks;
    others.colour_bar = false;
    const prepress::FittedMarks& fit = plan->prepress->marks_fit;
    const vexlor::Rect marks = prepress::MarksBounds(
        prepress::PlaceMarks(plan->prepress->marked, fit.origin, others, fit.placement,
                             fit.slug_name, plan->prepress->slug_details[0]));
    const double sheet_top = vexlor::MmToPoints(job.sheet.height);
    const double side_top = fit.origin.y + plan->prepress->marked.size.height;
    for (std::size_t i = 0; i < patches.size(); ++i) {
      const Filled& p = patches[i];
      EXPECT_EQ(p.cmyk, prepress::kColourBarSet[i % prepress::kColourBarSet.size()]) << i;
      EXPECT_NEAR(p.box.Width(), prepress::kPatchSize, 0.01) << i;
      EXPECT_NEAR(p.box.Height(), prepress::kPatchSize, 0.01) << i;
      // In the tail edge's band, above the side and every other mark.
      EXPECT_GT(p.box.lly, sheet_top - vexlor::MmToPoints(12)) << i;
      EXPECT_LT(p.box.ury, sheet_top) << i;
      EXPECT_GT(p.box.lly, std::max(marks.ury, side_top)) << i;
    }
  }
}

// The words of every page of `path`, page by page.
std::vector<testing::PageWords> WordsOf(const std::string& path, std::int64_t pages) {
  std::vector<testing::PageWords> all;
  for (int page = 1; page <= pages; ++page) all.push_back(testing::WordsOfPage(path, page));
  return all;
}

TEST(PressSheets, EveryWordOnEveryBackMovesByTheOffsetAndNoFrontMoves) {
  const Job jobs[] = {
      {"booklet", "booklet", 4, {105, 148}, {320, 450}, 8},
      {"cards", "stepAndRepeat", 8, {85, 55}, {320, 450}, 4},
  };
  const api::BackOffset offset{.x = 0.3, .y = -0.2};
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.what);
    const testing::TempDir plain_dir, moved_dir;
    api::Prepress prepress = EveryMark(10);
    auto plain = Impose(plain_dir, job, prepress);
    prepress.backOffset = offset;
    auto moved = Impose(moved_dir, job, prepress);
    ASSERT_TRUE(plain.has_value()) << plain.error().text();
    ASSERT_TRUE(moved.has_value()) << moved.error().text();
    ASSERT_NE(plain->sheets.path.substr(plain_dir.path().size()),
              moved->sheets.path.substr(moved_dir.path().size()));
    const auto before = WordsOf(plain->sheets.path, plain->sheets.page_count);
    const auto after = WordsOf(moved->sheets.path, moved->sheets.page_count);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t page = 0; page < before.size(); ++page) {
      const bool back = page % 2 == 1;
      // pdftotext measures y downwards.
      const double dx = back ? vexlor::MmToPoints(offset.x) : 0;
      const double dy = back ? -vexlor::MmToPoints(offset.y) : 0;
      ASSERT_EQ(before[page].words.size(), after[page].words.size()) << "page " << page + 1;
      ASSERT_FALSE(before[page].words.empty());
      for (std::size_t w = 0; w < before[page].words.size(); ++w) {
        const testing::WordBox& a = before[page].words[w];
        const testing::WordBox& b = after[page].words[w];
        EXPECT_EQ(a.text, b.text);
        EXPECT_NEAR(b.x_min - a.x_min, dx, 0.01) << "page " << page + 1 << " " << a.text;
        EXPECT_NEAR(b.y_min - a.y_min, dy, 0.01) << "page " << page + 1 << " " << a.text;
      }
    }
  }
}

}  // namespace
}  // namespace imposer

namespace imposer {
namespace {

// The centre of the word `text` on a page (points, y down), if it is there.
std::optional<std::array<double, 2>> CentreOf(const testing::PageWords& words,
                                              const std::string& text) {
  for (const testing::WordBox& w : words.words)
    if (w.text == text) return std::array{(w.x_min + w.x_max) / 2, (w.y_min + w.y_max) / 2};
  return std::nullopt;
}

// The black pixels along a line of `raster`: from `from` to `to` (pixels,
// both ends included, along x or y) at `at` across. Where the first and last
// lie, from `from`; none when there are none.
std::optional<std::array<int, 2>> BlackRun(const testing::Raster& raster, bool along_x, int at,
                                           int from, int to) {
  std::optional<std::array<int, 2>> run;
  const int step = from <= to ? 1 : -1;
  for (int i = from; i != to + step; i += step) {
    const auto c = along_x ? raster.ColourAt(i, at) : raster.ColourAt(at, i);
    if (c[0] > 80 || c[1] > 80 || c[2] > 80) continue;
    const int d = (i - from) * step;
    if (!run) run = std::array{d, d};
    (*run)[1] = d;
  }
  return run;
}

TEST(PressSheets, CollatingMarksMakeAStaircaseDownTheSpine) {
  constexpr int kSignaturePages = 16;
  constexpr double kPixelsPerMm = 4;
  // 64 A6 pages, perfect bound: four signatures of 16 pages, 8 a side.
  const Job book{"book", "perfect", 8, {105, 148}, {340, 480}, 64};
  const testing::TempDir dir;
  auto plan = Impose(dir, book, {.bleed = 3, .marks = api::PrepressMarks{.collating = true}});
  ASSERT_TRUE(plan.has_value()) << plan.error().text();
  ASSERT_EQ(plan->sheets.page_count, 8);
  const auto px = [&](double points) {
    return static_cast<int>(std::lround(vexlor::PointsToMm(points) * kPixelsPerMm));
  };
  const double sheet_height = vexlor::MmToPoints(book.sheet.height);
  // Each outermost page's mark: how far from the nearer end of its spine it starts, and its
  // length, in pixels.
  std::vector<std::array<int, 2>> steps;
  for (int signature = 0; signature < 4; ++signature) {
    for (const int number : {signature * kSignaturePages + 1, (signature + 1) * kSignaturePages}) {
      SCOPED_TRACE(::testing::Message() << "signature " << signature + 1 << ", page " << number);
      // The first page on the sheet's front, the last on its back.
      const int page = 2 * signature + (number % 2 == 1 ? 1 : 2);
      const auto centre =
          CentreOf(testing::WordsOfPage(plan->sheets.path, page), std::to_string(number));
      ASSERT_TRUE(centre.has_value());
      // The trim of the cell showing the page, on the sheet (points, y up).
      const prepress::Offset o = plan->prepress->side_origin;
      std::optional<vexlor::Rect> trim;
      for (const prepress::CellBoxes& cell : plan->prepress->side.cells) {
        const vexlor::Rect t{cell.trim.llx + o.x, cell.trim.lly + o.y, cell.trim.urx + o.x,
                             cell.trim.ury + o.y};
        const double y = sheet_height - (*centre)[1];
        if ((*centre)[0] > t.llx && (*centre)[0] < t.urx && y > t.lly && y < t.ury) trim = t;
      }
      ASSERT_TRUE(trim.has_value());
      const testing::Raster raster = testing::RasterOfFile(
          plan->sheets.path, page, 25.4 * kPixelsPerMm, testing::Colours::kRgb);
      // Lines 1.5 mm inside each trim edge: the spine's shows the mark along it; another edge
      // may cross it, 3 mm, at the head.
      const double in = vexlor::MmToPoints(1.5);
      const int top = px(sheet_height - trim->ury), bottom = px(sheet_height - trim->lly);
      const int left = px(trim->llx), right = px(trim->urx);
      const std::optional<std::array<int, 2>> runs[] = {
          BlackRun(raster, false, px(trim->llx + in), top, bottom),
          BlackRun(raster, false, px(trim->urx - in), top, bottom),
          BlackRun(raster, true, px(sheet_height - trim->ury + in), left, right),
          BlackRun(raster, true, px(sheet_height - trim->lly - in), left, right)};
      int found = 0;
      for (const auto& run : runs) {
        if (!run || (*run)[1] - (*run)[0] < 5 * kPixelsPerMm) continue;
        ++found;
        const int span = (&run < &runs[2] ? bottom - top : right - left);
        // Measured from the nearer end: the head's, for a staircase shorter than half the page.
        const int from_head = std::min((*run)[0], span - (*run)[1]);
        steps.push_back({from_head, (*run)[1] - (*run)[0] + 1});
      }
      EXPECT_EQ(found, 1);
    }
  }
  ASSERT_EQ(steps.size(), 8u);
  // Each mark 10 mm long, signature k's k lengths from the head on both its outer pages.
  const int length = 10 * static_cast<int>(kPixelsPerMm);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_NEAR(steps[i][1], length, 1) << i;
    EXPECT_NEAR(steps[i][0], static_cast<int>(i / 2) * length, 1) << i;
  }
}

}  // namespace
}  // namespace imposer

// Print-ready documents imposed with prepress settings through the real
// server, as a viewer and a press see the files: pages of the final size plus
// bleed, each page's trim coloured and centred in its cell, the bleed kept
// past cuts and outer edges, neighbours meeting at folds, marks on the lines
// the catalogue names and never on a page, the slug of every side, and creep
// moving the pages of inner sheets towards their spines.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>

#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/engine_inputs.hpp"
#include "server/imposer/imposed_geometry.hpp"
#include "server/imposer/prepress/grid_lines.hpp"
#include "server/imposer/prepress/side_layout.hpp"
#include "testing/base/command.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/raster.hpp"
#include "testing/http/impose_fixture.hpp"
#include "testing/pdf/print_ready.hpp"
#include "testing/pdf/sheets.hpp"
#include "testing/server/imposition.hpp"
#include "testing/server/side_pixels.hpp"

namespace imposer::imposer_test {
namespace {

using imposer::testing::Colours;
using imposer::testing::Raster;
using testing::BleedProblems;
using testing::ColourBytes;
using testing::PrintReady;
using testing::PrintReadyColour;
using testing::QpdfCheckProblems;
using testing::SideOnPage;
using testing::WordsOf;
using vexlor::MmToPoints;
using vexlor::PointsToMm;

constexpr api::Size kA5{148, 210};
constexpr double kSourceBleedMm = 3;  // what the print-ready pages bring
constexpr double kPixelsPerMm = 4;
constexpr double kDpi = 25.4 * kPixelsPerMm;
// Room around the imposed area for the marks and the slug, each way.
constexpr double kMarkRoomMm = 50;
// A pixel this dark or darker is ink on the white of the sheet.
constexpr unsigned char kInk = 235;

// A print-ready A5 document of `pages` pages written into `dir`.
std::string PrintReadySource(const testing::TempDir& dir, int pages) {
  return dir.Write("ready.pdf", testing::PrintReadyPdf(PrintReady{.pages = pages}));
}

// The side the server lays out for A5 pages of `imposition`, as the plan does
// from the catalogue entry.
prepress::SideLayout ExpectedSide(api::Imposition imposition, double bleed_mm) {
  imposition.docOnPageSize = kA5;
  const api::ImpositionInfo entry = definitions::GetInfo(imposition.nup, "").value();
  const api::Size cell = CellSize(imposition, entry);
  return prepress::LayOutSide(utils::ToPoints(cell),
                              prepress::ClassifyGridLines(entry, imposition.BindingType()),
                              MmToPoints(bleed_mm));
}

// A sheet with room for the marks around the side.
api::Size RoomySheet(const prepress::SideLayout& side) {
  return {std::round(PointsToMm(side.size.width)) + kMarkRoomMm,
          std::round(PointsToMm(side.size.height)) + kMarkRoomMm};
}

// The boxes of every page of a file, as pdfinfo reads them: name -> one
// rectangle a page.
std::map<std::string, std::vector<vexlor::Rect>> BoxesOf(const std::string& path, int pages) {
  const std::string out =
      testing::RunCommand(fmt::format("pdfinfo -box -f 1 -l {} '{}' 2>&1", pages, path)).output;
  static const std::regex box(
      R"(Page +\d+ +(MediaBox|CropBox|BleedBox|TrimBox|ArtBox): +([-\d.]+) +([-\d.]+) +([-\d.]+) +([-\d.]+))");
  std::map<std::string, std::vector<vexlor::Rect>> boxes;
  for (std::sregex_iterator it(out.begin(), out.end(), box), end; it != end; ++it) {
    const std::smatch& m = *it;
    boxes[m[1]].push_back({std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5])});
  }
  return boxes;
}

bool Near(const vexlor::Rect& a, const vexlor::Rect& b, double tolerance) {
  return std::abs(a.llx - b.llx) <= tolerance && std::abs(a.lly - b.lly) <= tolerance &&
         std::abs(a.urx - b.urx) <= tolerance && std::abs(a.ury - b.ury) <= tolerance;
}

std::string Text(const vexlor::Rect& r) {
  return fmt::format("[{:.2f} {:.2f} {:.2f} {:.2f}]", r.llx, r.lly, r.urx, r.ury);
}

// A mark line found in a band of the sheet: where it lies across the band
// (points on the sheet) and how much of the band's length it inks, 0 to 1.
struct FoundLine {
  double at;
  double coverage;
};

// The lines of ink in a band running `across` ([from, to] in points on the
// sheet), each as long as `along`; `vertical` lines run up the sheet.
std::vector<FoundLine> LinesInBand(const Raster& raster, bool vertical, double along_from,
                                   double along_to, double across_from, double across_to) {
  const double per_point = kPixelsPerMm / MmToPoints(1);
  // Pixel coordinates: x from the left, y from the top.
  const auto px = [&](double points) { return static_cast<int>(std::floor(points * per_point)); };
  const auto py = [&](double points) {
    return static_cast<int>(std::floor((raster.height - points * per_point)));
  };
  const int a0 = vertical ? py(along_to) : px(along_from);
  const int a1 = vertical ? py(along_from) : px(along_to);
  const int c0 = vertical ? px(across_from) : py(across_to);
  const int c1 = vertical ? px(across_to) : py(across_from);
  std::vector<FoundLine> lines;
  int run_start = -1, run_most = 0;
  double run_weight = 0, run_sum = 0;
  for (int c = c0; c <= c1 + 1; ++c) {
    int inked = 0;
    double darkness = 0;
    if (c <= c1)
      for (int a = a0; a <= a1; ++a) {
        const unsigned char grey = vertical ? raster.At(c, a) : raster.At(a, c);
        if (grey <= kInk) {
          ++inked;
          darkness += 255 - grey;
        }
      }
    if (inked > 0) {
      if (run_start < 0) run_start = c, run_most = 0, run_weight = 0, run_sum = 0;
      run_most = std::max(run_most, inked);
      run_weight += darkness;
      run_sum += darkness * (c + 0.5);
      continue;
    }
    if (run_start < 0) continue;
    const double centre = run_sum / run_weight / per_point;  // points from the left or top
    lines.push_back({vertical ? centre : raster.height / per_point - centre,
                     static_cast<double>(run_most) / (a1 - a0 + 1)});
    run_start = -1;
  }
  return lines;
}

// What the catalogue's lines of a side make of its edges: the trim edges
// that get crop marks (the grid's outer ones and both sides of every cut)
// and the folds, along one axis, in points of the side.
struct EdgeMarks {
  std::vector<double> crop, fold;
};
EdgeMarks MarkedEdges(const std::vector<prepress::Span>& spans,
                      const std::vector<prepress::LineKind>& lines, bool top_down) {
  EdgeMarks marks;
  // spans[i] and spans[i + 1] meet at line i: the end of one, the start of
  // the next, reading rows downwards and columns rightwards.
  const auto end_of = [&](std::size_t i) { return top_down ? spans[i].low : spans[i].high; };
  const auto start_of = [&](std::size_t i) { return top_down ? spans[i].high : spans[i].low; };
  marks.crop = {start_of(0), end_of(spans.size() - 1)};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == prepress::LineKind::kFold) {
      marks.fold.push_back(end_of(i));
    } else {
      marks.crop.push_back(end_of(i));
      marks.crop.push_back(start_of(i + 1));
    }
  }
  return marks;
}

// Compares the lines found in one band with the crop (solid) and fold
// (dashed) marks expected there, at `shift` points on the sheet.
std::vector<std::string> MarkProblems(const char* band, std::vector<FoundLine> found,
                                      const EdgeMarks& expected, double shift) {
  std::vector<std::string> problems;
  struct Want {
    double at;
    bool fold;
  };
  std::vector<Want> wanted;
  for (double at : expected.crop) wanted.push_back({at + shift, false});
  for (double at : expected.fold) wanted.push_back({at + shift, true});
  std::sort(wanted.begin(), wanted.end(), [](const Want& a, const Want& b) { return a.at < b.at; });
  std::sort(found.begin(), found.end(),
            [](const FoundLine& a, const FoundLine& b) { return a.at < b.at; });
  std::string seen;
  for (const FoundLine& line : found)
    seen += fmt::format(" {:.1f}mm ({:.0f}%)", PointsToMm(line.at), 100 * line.coverage);
  if (found.size() != wanted.size()) {
    problems.push_back(fmt::format("{}: {} marks, expected {}; found at{}", band, found.size(),
                                   wanted.size(), seen));
    return problems;
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    const bool solid = found[i].coverage > 0.9;
    const bool dashed = found[i].coverage > 0.3 && found[i].coverage < 0.85;
    if (std::abs(PointsToMm(found[i].at - wanted[i].at)) > 0.4 ||
        (wanted[i].fold ? !dashed : !solid))
      problems.push_back(fmt::format("{}: expected a {} mark at {:.1f}mm; found at{}", band,
                                     wanted[i].fold ? "fold" : "crop", PointsToMm(wanted[i].at),
                                     seen));
  }
  return problems;
}

// A layout and the bleed the sides give its pages.
struct SheetsCase {
  testing::LayoutCase layout;
  double bleed_mm = 3;
};

class PrepressSheetsHttp : public ImposeHttp {};

TEST_F(PrepressSheetsHttp, PagesKeepTheirBleedInTheirCellsWithMarksAroundAndSlugsOnEverySide) {
  const SheetsCase cases[] = {
      {{2, "booklet", "side", "none", 8}},
      {{2, "perfect", "side", "none", 4}},
      {{4, "booklet", "side", "none", 8}},
      {{4, "perfect", "top", "long", 8}},
      {{8, "booklet", "top", "long", 16}},
      {{8, "perfect", "side", "short", 16}},
      // The side leaves more room than the pages bring: white beyond their bleed.
      {{4, "booklet", "side", "none", 8}, 5},
  };
  const api::PrepressMarks kAllMarks{
      .crop = true, .fold = true, .registration = true, .slug = true};
  for (const auto& [c, bleed_mm] : cases) {
    SCOPED_TRACE(fmt::format("{}-up {} binding {}, {} pages, bleed {} mm", c.nup, c.mode, c.binding,
                             c.pages, bleed_mm));
    const std::string source = PrintReadySource(dir_, c.pages);
    api::ImposeRequest request =
        Request(source, dir_ / "out", c.nup, kA5, {0, 0}, c.binding, c.mode, c.duplex);
    const prepress::SideLayout side = ExpectedSide(request.imposition, bleed_mm);
    request.imposition.sheetSize = RoomySheet(side);
    request.imposition.prepress = api::Prepress{.bleed = bleed_mm, .marks = kAllMarks};
    const api::ImposeResult result = Imposed(request);
    ASSERT_FALSE(result.impositionChanges.binding.IsSet());
    ASSERT_FALSE(result.impositionChanges.pageSize.IsSet());
    ASSERT_NEAR(result.imposed.size.width, PointsToMm(side.size.width), 0.01);
    ASSERT_NEAR(result.imposed.size.height, PointsToMm(side.size.height), 0.01);
    for (const std::string& file :
         {result.pages.filepath, result.imposed.filepath, result.sheets.filepath})
      EXPECT_EQ(QpdfCheckProblems(file), "") << file;

    // The pages file: the final page plus the bleed all round, its trim inset.
    // Where the boxes lie is the page's own; their sizes and insets are not.
    const double bleed = MmToPoints(bleed_mm);
    const auto boxes = BoxesOf(result.pages.filepath, c.pages);
    for (const char* name : {"MediaBox", "BleedBox", "TrimBox"}) {
      ASSERT_EQ(boxes.count(name), 1u) << name;
      ASSERT_EQ(boxes.at(name).size(), static_cast<std::size_t>(c.pages)) << name;
    }
    for (std::size_t page = 0; page < static_cast<std::size_t>(c.pages); ++page) {
      const vexlor::Rect& media = boxes.at("MediaBox")[page];
      const vexlor::Rect want_media{media.llx, media.lly,
                                    media.llx + MmToPoints(kA5.width) + 2 * bleed,
                                    media.lly + MmToPoints(kA5.height) + 2 * bleed};
      const vexlor::Rect want_trim{media.llx + bleed, media.lly + bleed, want_media.urx - bleed,
                                   want_media.ury - bleed};
      for (const auto& [name, want] :
           {std::pair{"MediaBox", want_media}, std::pair{"BleedBox", want_media},
            std::pair{"TrimBox", want_trim}})
        EXPECT_TRUE(Near(boxes.at(name)[page], want, 0.01))
            << name << " of page " << page + 1 << ": " << Text(boxes.at(name)[page])
            << ", expected " << Text(want);
    }

    // The sheets: the side centred on each.
    const std::vector<booklet::Slot> slots = EngineSlots(result.imposedPageOrderingInfo);
    const std::size_t cells = side.cells.size();
    const int sides = static_cast<int>(result.sheets.numberPages);
    ASSERT_EQ(slots.size(), cells * static_cast<std::size_t>(sides));
    const double sheet_w = MmToPoints(request.imposition.sheetSize.width);
    const double sheet_h = MmToPoints(request.imposition.sheetSize.height);
    const prepress::Offset origin{(sheet_w - side.size.width) / 2,
                                  (sheet_h - side.size.height) / 2};
    const SideOnPage where{.origin = origin, .height = sheet_h, .pixels_per_mm = kPixelsPerMm};
    const vexlor::Rect grid = side.GridTrim();
    const double mark_start = std::max(bleed, MmToPoints(3)), mark_end = mark_start + MmToPoints(5);
    // Bands beyond each side of the grid where the marks lie, less half a
    // millimetre at each end.
    const double in = MmToPoints(0.5);
    const EdgeMarks across = MarkedEdges(side.columns, side.lines.vertical, false);
    const EdgeMarks down = MarkedEdges(side.rows, side.lines.horizontal, true);
    const auto words = WordsOf(result.sheets.filepath);
    ASSERT_EQ(words.size(), static_cast<std::size_t>(sides));

    for (int s = 0; s < sides; ++s) {
      SCOPED_TRACE(fmt::format("side {}", s + 1));
      const auto slot_of = [&](std::size_t cell) { return slots[s * cells + cell]; };
      const Raster raster =
          imposer::testing::RasterOfFile(result.sheets.filepath, s + 1, kDpi, Colours::kRgb);
      ASSERT_NEAR(raster.width, request.imposition.sheetSize.width * kPixelsPerMm, 1);
      EXPECT_EQ(BleedProblems(
                    side, where, MmToPoints(kSourceBleedMm),
                    [&](std::size_t cell) {
                      const booklet::Slot slot = slot_of(cell);
                      return slot.blank ? testing::kWhite
                                        : ColourBytes(PrintReadyColour(slot.number));
                    },
                    raster),
                std::vector<std::string>{});

      // Crop marks on the outer edges and both sides of every cut, fold
      // marks on the folds: left and right of the grid for the lines across
      // it, above and below for the lines down it; nothing else there.
      std::vector<std::string> problems;
      const auto add = [&](std::vector<std::string> more) {
        problems.insert(problems.end(), more.begin(), more.end());
      };
      const double left = origin.x + grid.llx, right = origin.x + grid.urx;
      const double bottom = origin.y + grid.lly, top = origin.y + grid.ury;
      add(MarkProblems("left",
                       LinesInBand(raster, false, left - mark_end + in, left - mark_start - in,
                                   bottom - mark_end, top + mark_end),
                       down, origin.y));
      add(MarkProblems("right",
                       LinesInBand(raster, false, right + mark_start + in, right + mark_end - in,
                                   bottom - mark_end, top + mark_end),
                       down, origin.y));
      add(MarkProblems("top",
                       LinesInBand(raster, true, top + mark_start + in, top + mark_end - in,
                                   left - mark_end, right + mark_end),
                       across, origin.x));
      add(MarkProblems("bottom",
                       LinesInBand(raster, true, bottom - mark_end + in, bottom - mark_start - in,
                                   left - mark_end, right + mark_end),
                       across, origin.x));
      EXPECT_EQ(problems, std::vector<std::string>{});
      // A registration target beyond the crop marks at the middle of each side.
      const double target = mark_end + MmToPoints(1 + 2.5);
      const double mid_x = (left + right) / 2, mid_y = (bottom + top) / 2;
      for (const auto& [x, y] :
           {std::pair{mid_x, top + target}, std::pair{right + target, mid_y},
            std::pair{mid_x, bottom - target}, std::pair{left - target, mid_y}}) {
        const int cx = static_cast<int>(PointsToMm(x) * kPixelsPerMm);
        const int cy = static_cast<int>(PointsToMm(sheet_h - y) * kPixelsPerMm);
        int inked = 0;
        for (int dy = -12; dy <= 12; ++dy)
          for (int dx = -12; dx <= 12; ++dx) inked += raster.At(cx + dx, cy + dy) <= kInk;
        EXPECT_GT(inked, 20) << "no target at " << PointsToMm(x) << ", " << PointsToMm(y) << " mm";
      }

      // Every page's number at the centre of its trim; the slug below the marks.
      std::size_t numbers = 0;
      std::string slug;
      for (const testing::Word& word : words[s].words) {
        if (word.y < bottom - mark_end) {
          slug += (slug.empty() ? "" : " ") + word.text;
          continue;
        }
        ++numbers;
        bool placed = false;
        for (std::size_t cell = 0; cell < cells; ++cell) {
          const vexlor::Rect& t = side.cells[cell].trim;
          if (slot_of(cell).blank || std::to_string(slot_of(cell).number) != word.text) continue;
          placed = std::abs(PointsToMm(word.x - origin.x - (t.llx + t.urx) / 2)) < 0.5 &&
                   std::abs(PointsToMm(word.y - origin.y - (t.lly + t.ury) / 2)) < 0.5;
        }
        EXPECT_TRUE(placed) << "page " << word.text << " at " << PointsToMm(word.x) << ", "
                            << PointsToMm(word.y) << " mm";
      }
      EXPECT_EQ(numbers, static_cast<std::size_t>(std::count_if(
                             slots.begin() + s * cells, slots.begin() + (s + 1) * cells,
                             [](const booklet::Slot& slot) { return !slot.blank; })));
      EXPECT_EQ(slug,
                fmt::format("ready.pdf | sheet {} of {} | {} | {}-up {} {}", s / 2 + 1, sides / 2,
                            s % 2 == 0 ? "front" : "back", c.nup, c.mode, c.binding));
    }
  }
}

// Creep: with S sheets nested, the pages of sheet s (from 0, the outermost)
// move creep * s / (S - 1) towards their spine, the fold they share with the
// other page of their spread (in a booklet of P pages, page p faces page
// P + 1 - p across it), and nowhere else. Word positions against the same
// imposition without creep.
TEST_F(PrepressSheetsHttp, CreepMovesEachSheetsPagesTowardsTheSpine) {
  constexpr int kPages = 32;
  constexpr double kCreepMm = 1;
  const std::string source = PrintReadySource(dir_, kPages);
  api::ImposeRequest request = Request(source, dir_ / "out", 4, kA5, {0, 0}, "side", "booklet");
  request.imposition.sheetSize = RoomySheet(ExpectedSide(request.imposition, 3));
  request.imposition.prepress = api::Prepress{.bleed = 3.0, .creep = 0.0};
  const auto still = WordsOf(Imposed(request).sheets.filepath);
  request.imposition.prepress.value.creep = kCreepMm;
  const api::ImposeResult crept = Imposed(request);
  const auto moved = WordsOf(crept.sheets.filepath);
  ASSERT_EQ(moved.size(), still.size());
  const int sheets = static_cast<int>(moved.size() / 2);
  ASSERT_EQ(sheets, 4);

  const auto find = [](const testing::TextPage& side, int number) {
    const auto it = std::find_if(side.words.begin(), side.words.end(), [&](const auto& word) {
      return word.text == std::to_string(number);
    });
    return it == side.words.end() ? std::optional<testing::Word>() : *it;
  };
  int checked = 0;
  for (std::size_t s = 0; s < moved.size(); ++s) {
    const int sheet = static_cast<int>(s / 2);
    const double shift = kCreepMm * sheet / (sheets - 1);
    ASSERT_EQ(moved[s].words.size(), still[s].words.size()) << "side " << s + 1;
    for (const testing::Word& before : still[s].words) {
      SCOPED_TRACE(fmt::format("page {} on side {}", before.text, s + 1));
      const int number = std::stoi(before.text);
      const auto partner = find(still[s], kPages + 1 - number);
      const auto after = find(moved[s], number);
      ASSERT_TRUE(partner && after);
      // The partner lies one cell away straight across the spine.
      const double to_x = partner->x - before.x, to_y = partner->y - before.y;
      const double apart = std::hypot(to_x, to_y);
      ASSERT_TRUE(std::abs(to_x) < 1 || std::abs(to_y) < 1) << to_x << ", " << to_y;
      EXPECT_NEAR(PointsToMm(after->x - before.x), shift * to_x / apart, 0.1);
      EXPECT_NEAR(PointsToMm(after->y - before.y), shift * to_y / apart, 0.1);
      ++checked;
    }
  }
  EXPECT_EQ(checked, kPages);
}

// The pages file is written while the pages are imposed: when it cannot be
// written, the imposition fails behind "make pages" and no sheets file is
// made, as when the pages are written first.
TEST_F(PrepressSheetsHttp, APagesFileThatCannotBeWrittenFailsTheImpositionBeforeTheSheets) {
  const std::string source = PrintReadySource(dir_, 8);
  api::ImposeRequest request = Request(source, dir_ / "out", 4, kA5, {0, 0}, "side", "booklet");
  request.imposition.sheetSize = RoomySheet(ExpectedSide(request.imposition, 3));
  request.imposition.prepress = api::Prepress{.bleed = 3.0};
  const api::ImposeResult made = Imposed(request);
  for (const std::string& file : {made.pages.filepath, made.imposed.filepath, made.sheets.filepath})
    ASSERT_TRUE(std::filesystem::remove(file)) << file;
  ASSERT_TRUE(std::filesystem::create_directory(made.pages.filepath));

  request.overwrite = true;  // else the directory counts as the pages file made before
  const api::Error error = Failed(Impose(request));
  EXPECT_EQ(error.message,
            fmt::format("make pages: create {}: not a regular file", made.pages.filepath));
  EXPECT_FALSE(std::filesystem::exists(made.sheets.filepath));
  EXPECT_TRUE(std::filesystem::is_directory(made.pages.filepath));
  // The sheets written meanwhile are not left behind under a temporary name
  // (the checksums of the files removed above stay).
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(made.sheets.filepath).parent_path())) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(!name.starts_with(".") || name.ends_with(".xxh128")) << entry.path();
  }
}

// Pages whose size is the final size as sizes are compared, but a hair
// larger (A4 written as 595.28 x 841.89 pt), are placed at their size, not
// refused as a resize to something smaller.
TEST_F(PrepressSheetsHttp, PagesAHairLargerThanTheFinalSizeAreTakenAsIt) {
  const std::string source = dir_.Write(
      "a4.pdf", testing::Serialise(testing::TestPdf{.pages = std::vector<testing::TestPage>(
                                                        4, {.width = 595.28, .height = 841.89})}));
  api::ImposeRequest request = Request(source, dir_ / "out", 2, {210, 297}, {0, 0});
  request.imposition.sheetSize = {450, 640};
  request.imposition.resizeMode.value = "fitMaxPageSize";
  request.imposition.prepress = api::Prepress{.bleed = 3.0};
  const api::ImposeResult result = Imposed(request);
  EXPECT_NEAR(result.pages.size.width, 216, 0.01);
  EXPECT_EQ(QpdfCheckProblems(result.sheets.filepath), "");
}

}  // namespace
}  // namespace imposer::imposer_test

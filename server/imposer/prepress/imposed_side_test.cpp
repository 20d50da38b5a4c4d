// Sides imposed with bleed from a print-ready document, as a viewer shows
// them: trims, the bleed kept past cuts and outer edges, folds, creep and the
// marks on the sheets.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

#include "pdf/booklet/booklet.hpp"
#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/pdf_resize/resize_pdf.hpp"
#include "server/imposer/prepress/creep.hpp"
#include "server/imposer/prepress/grid_lines.hpp"
#include "server/imposer/prepress/sheet_marks.hpp"
#include "server/imposer/prepress/side_layout.hpp"
#include "server/imposer/prepress/spine.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"
#include "testing/base/raster.hpp"
#include "testing/pdf/documents.hpp"
#include "testing/pdf/print_ready.hpp"
#include "testing/pdf/sheets.hpp"
#include "testing/server/side_pixels.hpp"

namespace imposer::prepress {
namespace {

using imposer::testing::Colours;
using imposer::testing::Raster;
using testing::ColourBytes;
using testing::PrintReady;
using testing::PrintReadyColour;
using testing::TempFile;
using vexlor::MmToPoints;
using vexlor::PointsToMm;

using testing::BleedProblems;
using testing::SideOnPage;
constexpr int kTolerance = testing::kColourTolerance;
// Five pixels a millimetre: colour crossing an edge by 0.4 mm or more shows.
constexpr double kPixelsPerMm = 5;
constexpr double kDpi = 25.4 * kPixelsPerMm;

api::ImpositionInfo Entry(int nup) {
  auto entry = definitions::GetInfo(nup, "");
  EXPECT_TRUE(entry) << entry.error().text();
  return *entry;
}

// A5 cells of the entry's grid with `bleed_mm`.
SideLayout Layout(int nup, const char* binding, double bleed_mm) {
  const GridLines lines = ClassifyGridLines(Entry(nup), api::BindingType(binding));
  return LayOutSide({MmToPoints(148), MmToPoints(210)}, lines, MmToPoints(bleed_mm));
}

// Pages 1 to cells of a print-ready document with `source_bleed_mm`, one a
// cell in order, moved by `shifts`, written as one side.
std::string ImposedSide(const SideLayout& layout, double source_bleed_mm,
                        const std::vector<Offset>& shifts = {}) {
  const int cells = static_cast<int>(layout.cells.size());
  auto doc = testing::ReadMemory(std::make_shared<const std::string>(testing::PrintReadyPdf(
                                     PrintReady{.pages = cells, .bleed_mm = source_bleed_mm})),
                                 "ready");
  EXPECT_TRUE(doc);
  std::vector<booklet::Slot> slots;
  for (int page = 1; page <= cells; ++page) slots.push_back({page});
  auto imposed = booklet::ImposeTrimmedPages(*doc, layout.size, layout.cells, slots, shifts);
  EXPECT_TRUE(imposed) << imposed.error().text();
  auto bytes = doc->WriteToMemory();
  EXPECT_TRUE(bytes);
  return **bytes;
}

// The side alone on its page.
SideOnPage Alone(const SideLayout& layout) {
  return {.origin = {}, .height = layout.size.height, .pixels_per_mm = kPixelsPerMm};
}

// Page k + 1 in cell k.
std::array<unsigned char, 3> PageInOrder(std::size_t cell) {
  return ColourBytes(PrintReadyColour(static_cast<int>(cell) + 1));
}

TEST(ImposedSide, PagesKeepTheirBleedPastCutsAndMeetAtFolds) {
  const struct {
    int nup;
    const char* binding;
    double bleed_mm, source_bleed_mm;
  } cases[] = {
      {4, "long", 3, 3},
      {8, "long", 3, 3},
      {8, "short", 3, 3},
      // The side leaves more room than the pages bring: white beyond their bleed.
      {4, "long", 5, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{}-up {} bleed {} source bleed {}", c.nup, c.binding, c.bleed_mm,
                             c.source_bleed_mm));
    const SideLayout layout = Layout(c.nup, c.binding, c.bleed_mm);
    ASSERT_EQ(layout.cells.size(), static_cast<std::size_t>(c.nup));
    TempFile file("side.pdf", ImposedSide(layout, c.source_bleed_mm));
    EXPECT_EQ(testing::QpdfCheckProblems(file.path()), "");
    const Raster raster = imposer::testing::RasterOfFile(file.path(), 1, kDpi, Colours::kRgb);
    ASSERT_NEAR(raster.width, PointsToMm(layout.size.width) * kPixelsPerMm, 1);
    EXPECT_EQ(
        BleedProblems(layout, Alone(layout), MmToPoints(c.source_bleed_mm), PageInOrder, raster),
        std::vector<std::string>{});
    // Every number once, at the centre of its trim.
    const auto words = testing::WordsOf(file.path());
    ASSERT_EQ(words.size(), 1u);
    ASSERT_EQ(words[0].words.size(), layout.cells.size());
    for (const auto& word : words[0].words) {
      const auto& trim = layout.cells[std::stoul(word.text) - 1].trim;
      EXPECT_NEAR(PointsToMm(word.x), PointsToMm((trim.llx + trim.urx) / 2), 0.5) << word.text;
      EXPECT_NEAR(PointsToMm(word.y), PointsToMm((trim.lly + trim.ury) / 2), 0.5) << word.text;
    }
  }
}

// The pages of a sheet move towards their spines by the creep of its place
// in the nest; the cells' clips stay, so nothing crosses a fold.
TEST(ImposedSide, CreepMovesPagesTowardsTheirSpines) {
  const SideLayout layout = Layout(4, "long", 3);
  auto spines = CellSpines(Entry(4), api::BindingType("long"));
  ASSERT_TRUE(spines) << spines.error().text();
  const auto numbers = [&](int sheet, int sheets, std::vector<Offset>* shifts) {
    for (const CellSide spine : *spines)
      shifts->push_back(TowardsSpine(CreepShift(MmToPoints(1), sheet, sheets), spine));
    TempFile file("creep.pdf", ImposedSide(layout, 3, *shifts));
    EXPECT_EQ(testing::QpdfCheckProblems(file.path()), "");
    const Raster raster = imposer::testing::RasterOfFile(file.path(), 1, kDpi, Colours::kRgb);
    // Neighbours across each fold still meet there.
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
      const auto& [trim, clip] = layout.cells[i];
      const auto own = ColourBytes(PrintReadyColour(static_cast<int>(i) + 1));
      const Raster::Box box = Alone(layout).Pixels(trim);
      const int y =
          (box.y0 + box.y1) / 2 + 30 * static_cast<int>(kPixelsPerMm);  // below the number
      const int x = (*spines)[i] == CellSide::kLeft ? box.x0 : box.x1;
      EXPECT_EQ(raster.CountOff({x, y, x, y}, own, kTolerance), 0) << "cell " << i << " at fold";
    }
    return testing::WordsOf(file.path()).at(0).words;
  };
  std::vector<Offset> none;
  const auto outermost = numbers(0, 8, &none);
  for (const int sheet : {3, 7}) {
    SCOPED_TRACE(sheet);
    std::vector<Offset> shifts;
    const auto moved = numbers(sheet, 8, &shifts);
    ASSERT_EQ(moved.size(), outermost.size());
    for (std::size_t i = 0; i < moved.size(); ++i) {
      const std::size_t cell = std::stoul(moved[i].text) - 1;
      const double expected = sheet / 7.0;  // millimetres towards the spine
      const double dx = (*spines)[cell] == CellSide::kLeft ? -expected : expected;
      EXPECT_NEAR(PointsToMm(moved[i].x - outermost[i].x), dx, 0.1) << moved[i].text;
      EXPECT_NEAR(PointsToMm(moved[i].y - outermost[i].y), 0, 0.1) << moved[i].text;
    }
  }
}

// Two sheets of a 4-up side with bleed on a larger sheet, as the sheets are
// made, with every mark: the marks show where PlaceMarks puts them for the
// centred side, nothing changes on a page, each sheet has its own slug.
TEST(SheetMarks, EveryMarkAroundTheCentredSideAndNoneOnAPage) {
  const SideLayout layout = Layout(4, "long", 3);
  const std::string side = ImposedSide(layout, 3);
  auto imposed = testing::ReadMemory(std::make_shared<const std::string>(side), "side");
  ASSERT_TRUE(imposed);
  const api::Size side_mm = utils::ToMm(layout.size);
  const api::Size sheet_mm{350, 490};
  auto sheets = pdf_resize::ResizeDocument(
      std::make_shared<const vexlor::Document>(std::move(*imposed)), 1,
      [](int) { return vexlor::Anchor::Center; }, side_mm.width, side_mm.height, side_mm.width,
      side_mm.height, sheet_mm.width, sheet_mm.height);
  ASSERT_TRUE(sheets) << sheets.error().text();
  auto unmarked_bytes = sheets->WriteToMemory();
  ASSERT_TRUE(unmarked_bytes);
  constexpr MarkOptions kAll{.crop = true, .fold = true, .registration = true, .slug = true};
  const SlugName name = MeasureSlugName("job.pdf");
  const std::vector<SlugDetailsText> slugs = {
      MeasureSlugDetails(" | sheet 1 of 1 | front").value()};
  const Offset origin{(MmToPoints(sheet_mm.width) - layout.size.width) / 2,
                      (MmToPoints(sheet_mm.height) - layout.size.height) / 2};
  ASSERT_TRUE(AddSheetMarks(*sheets, layout, origin, kAll, {}, name, slugs));
  auto marked_bytes = sheets->WriteToMemory();
  ASSERT_TRUE(marked_bytes);
  TempFile marked("marked.pdf", **marked_bytes), unmarked("unmarked.pdf", **unmarked_bytes);
  EXPECT_EQ(testing::QpdfCheckProblems(marked.path()), "");

  // One pixel a point.
  const Raster before = imposer::testing::RasterOfFile(unmarked.path(), 1, 72);
  const Raster after = imposer::testing::RasterOfFile(marked.path(), 1, 72);
  ASSERT_EQ(after.width, before.width);
  const SheetMarks marks = PlaceMarks(layout, origin, kAll, {}, name, slugs[0]);
  ASSERT_FALSE(marks.crop.empty());
  ASSERT_FALSE(marks.fold.empty());
  const auto dark_at = [&](double x, double y) {
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        darkest = std::min<int>(
            darkest, after.At(static_cast<int>(x) + dx, after.height - static_cast<int>(y) + dy));
    return darkest < 180;
  };
  for (const Segment& s : marks.crop)
    EXPECT_TRUE(dark_at((s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2)) << s.x0 << "," << s.y0;
  for (const Segment& s : marks.fold)
    EXPECT_TRUE(dark_at(s.x0, s.y0)) << s.x0 << "," << s.y0;  // a dash starts each mark
  // What the marks changed lies off every page's clip (crop marks begin at
  // the clip of an outer edge, so its last pixel is left out).
  int changed = 0, on_page = 0;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) {
      if (std::abs(after.At(x, y) - before.At(x, y)) <= 2) continue;
      ++changed;
      const double px = x + 0.5 - origin.x, py = after.height - y - 0.5 - origin.y;
      for (const CellBoxes& cell : layout.cells)
        on_page += px > cell.clip.llx + 1 && px < cell.clip.urx - 1 && py > cell.clip.lly + 1 &&
                   py < cell.clip.ury - 1;
    }
  EXPECT_GT(changed, 100);
  EXPECT_EQ(on_page, 0);
  // The slug below the side.
  std::string line;
  const auto pages = testing::WordsOf(marked.path());
  ASSERT_EQ(pages.size(), 1u);
  for (const auto& word : pages[0].words)
    if (word.y < origin.y) line += (line.empty() ? "" : " ") + word.text;
  EXPECT_EQ(line, "job.pdf" + slugs[0].text);
}

TEST(SheetMarks, OneSlugASheet) {
  auto doc = vexlor::Document::NewEmpty({100, 100});
  ASSERT_TRUE(doc);
  const SideLayout layout = Layout(4, "long", 3);
  const auto added = AddSheetMarks(*doc, layout, {}, {.slug = true}, {}, {},
                                   std::vector{MeasureSlugDetails("a").value()});
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error().text(), "prepress: 1 slug texts for 0 sheets");
}

}  // namespace
}  // namespace imposer::prepress

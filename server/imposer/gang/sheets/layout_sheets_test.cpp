#include "server/imposer/gang/sheets/layout_sheets.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/raster.hpp"
#include "testing/pdf/documents.hpp"
#include "testing/pdf/sheets.hpp"

namespace imposer::gang {
namespace {

using vexlor::MmToPoints;
using vexlor::PointsToMm;

// Millimetres throughout.
constexpr double kBleed = 3;     // the gang's
constexpr double kArtBleed = 5;  // the artwork's: what lies beyond the gang's is cut
constexpr double kGripper = 10;
constexpr double kMarkOffset = 3;  // max(3, bleed): where crop marks start beyond a trim
constexpr double kMarkLength = 5;
const api::Size kSheet{250, 180};

struct TestItem {
  api::Size trim;
  bool back = false;
};
const std::vector<TestItem> kItems = {{{85, 55}, true}, {{50, 50}, false}, {{60, 40}, true}};
const int kItemMinorVersions[] = {4, 3, 7};  // PDF 1.x

// Laid out by hand inside the trims' box of every case below, 11 mm apart
// (2 x bleed, or room for the crop marks): both orientations, with and
// without backs.
const std::vector<Placement> kPlacements = {
    {0, {14, 28, 85, 55}, false}, {0, {14, 94, 85, 55}, false},  {1, {110, 28, 50, 50}, false},
    {2, {110, 89, 40, 60}, true}, {2, {171, 28, 60, 40}, false}, {1, {171, 79, 50, 50}, true},
};

struct SheetsCase {
  std::string name;
  api::DuplexAxis duplex;
  prepress::MarkOptions marks;
};
const prepress::MarkOptions kAllMarks{.crop = true, .registration = true, .slug = true};
const SheetsCase kCases[] = {
    {"long_all_marks", api::DuplexAxis::Of("long"), kAllMarks},
    {"short_all_marks", api::DuplexAxis::Of("short"), kAllMarks},
    {"single_sided_crop_only", api::DuplexAxis::Of("none"), {.crop = true}},
    {"long_colour_bar",
     api::DuplexAxis::Of("long"),
     {.crop = true, .registration = true, .slug = true, .colour_bar = true}},
};

int SideCount(const SheetsCase& c) { return c.duplex == "none" ? 1 : 2; }

// The usable area as the planner leaves it: the sheet less the gripper (also
// along the top when the sheet tumbles, for the backs), the targets' 6 mm
// bands, the slug's 4 mm band and the colour bar's 12 mm band.
constexpr double kColourBarBand = 12;
Box Usable(const SheetsCase& c) {
  const double targets = c.marks.registration ? 6 : 0, slug = c.marks.slug ? 4 : 0;
  const double bottom = kGripper + targets + slug;
  const double top = kSheet.height - (c.duplex == "short" ? kGripper : 0) - targets -
                     (c.marks.colour_bar ? kColourBarBand : 0);
  return {targets, bottom, kSheet.width - 2 * targets, top - bottom};
}

Plan TestPlan(const SheetsCase& c) {
  Plan plan;
  plan.space.usable = Usable(c);
  plan.layouts = {{.run_length = 500, .placements = kPlacements},
                  {.run_length = 20, .placements = {kPlacements[0]}}};
  return plan;
}

SheetsOptions Options(const SheetsCase& c) {
  return {.sheet = kSheet,
          .duplex = c.duplex,
          .bleed = kBleed,
          .marks = c.marks,
          .slug_name = "gang-test"};
}

// The words of item `item`'s page `page`: its label at the trim's centre
// and a word near its top, digits only, so that Helvetica's widths place
// them exactly.
std::string Label(std::size_t item, int page) { return fmt::format("5{}{}", item, page); }
std::string TopWord(std::size_t item, int page) { return fmt::format("9{}{}", item, page); }

// An item's PDF: its trim in a page of artwork kArtBleed beyond it, a grey
// ground and its words; `blank` draws nothing, so that only marks ink a
// sheet. Its pages are shown turned by `rotate` (/Rotate) when given.
std::string ItemPdf(std::size_t index, bool blank, int rotate = 0) {
  const TestItem& item = kItems[index];
  const double art = MmToPoints(kArtBleed);
  const double w = MmToPoints(item.trim.width), h = MmToPoints(item.trim.height);
  testing::TestPdf pdf;
  pdf.header = fmt::format("%PDF-1.{}", kItemMinorVersions[index]);
  pdf.pages_extra = fmt::format("/Resources {}", testing::kHelveticaResources);
  for (int page = 1; page <= (item.back ? 2 : 1); ++page) {
    std::string content = "0 g\n";
    if (!blank) {
      content = fmt::format("0.85 g 0 0 {:.4f} {:.4f} re f\n", w + 2 * art, h + 2 * art);
      // Centred as pdftotext boxes Helvetica digits: 0.556 wide, from the
      // descent (-0.207) to the ascent (0.718).
      const auto word = [&](const std::string& text, double size, double centre_y) {
        return fmt::format("BT 0 g /F1 {} Tf {:.4f} {:.4f} Td ({}) Tj ET\n", size,
                           art + w / 2 - 0.278 * size * static_cast<double>(text.size()),
                           centre_y - 0.2555 * size, text);
      };
      content += word(Label(index, page), 12, art + h / 2);
      content += word(TopWord(index, page), 8, art + h - MmToPoints(4));
    }
    pdf.pages.push_back({.width = w + 2 * art,
                         .height = h + 2 * art,
                         .rotate = rotate,
                         .content = {content},
                         .extra = fmt::format(
                             "/BleedBox [0 0 {:.4f} {:.4f}] /TrimBox [{:.4f} {:.4f} {:.4f} {:.4f}]",
                             w + 2 * art, h + 2 * art, art, art, art + w, art + h)});
  }
  return testing::Serialise(pdf);
}

std::vector<vexlor::Document> ItemDocuments(bool blank) {
  std::vector<vexlor::Document> docs;
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    auto doc = testing::ReadMemory(std::make_shared<const std::string>(ItemPdf(i, blank)), "item");
    EXPECT_TRUE(doc) << doc.error().text();
    docs.push_back(std::move(*doc));
  }
  return docs;
}

std::string Written(const SheetsCase& c, bool blank) {
  const std::vector<vexlor::Document> items = ItemDocuments(blank);
  auto bytes = WriteLayoutSheets(TestPlan(c), 0, items, Options(c));
  EXPECT_TRUE(bytes) << bytes.error().text();
  return bytes ? **bytes : std::string();
}

// A front's box as side `page` (1 the front, 2 the back) shows it once the
// sheet is turned.
Box OnPage(const Box& front, const SheetsCase& c, int page) {
  if (page == 1) return front;
  if (c.duplex == "long") return {kSheet.width - front.Right(), front.y, front.width, front.height};
  return {front.x, kSheet.height - front.Top(), front.width, front.height};
}

bool Inside(const Box& box, double x, double y, double margin = 0) {
  return x >= box.x - margin && x <= box.Right() + margin && y >= box.y - margin &&
         y <= box.Top() + margin;
}

Box Grown(const Box& b, double by) {
  return {b.x - by, b.y - by, b.width + 2 * by, b.height + 2 * by};
}

// A raster at ten pixels a millimetre, read in millimetres from the sheet's
// lower-left corner.
constexpr double kPixelsPerMm = 10;
struct SheetRaster {
  testing::Raster raster;
  explicit SheetRaster(const std::string& pdf, int page)
      : raster(testing::RasterOfBytes(pdf, page, kPixelsPerMm * 25.4)) {}
  int Column(double x) const { return static_cast<int>(std::lround(x * kPixelsPerMm)); }
  int Row(double y) const {
    return static_cast<int>(std::lround((kSheet.height - y) * kPixelsPerMm));
  }
  double X(int column) const { return (column + 0.5) / kPixelsPerMm; }
  double Y(int row) const { return kSheet.height - (row + 0.5) / kPixelsPerMm; }
  // The darkest grey within `radius` pixels of the spot.
  int Darkest(double x, double y, int radius = 2) const {
    int darkest = 255;
    for (int r = Row(y) - radius; r <= Row(y) + radius; ++r)
      for (int col = Column(x) - radius; col <= Column(x) + radius; ++col)
        if (r >= 0 && col >= 0 && r < raster.height && col < raster.width)
          darkest = std::min<int>(darkest, raster.At(col, r));
    return darkest;
  }
};
constexpr int kInk = 245;  // darker than this is ink

// The words `text` of `page` whose centre lies in `box` (mm).
std::vector<testing::Word> WordsIn(const testing::TextPage& page, const Box& box,
                                   const std::string& text) {
  std::vector<testing::Word> found;
  for (const testing::Word& word : page.words)
    if (word.text == text && Inside(box, PointsToMm(word.x), PointsToMm(word.y)))
      found.push_back(word);
  return found;
}

void PrintTo(const SheetsCase& c, std::ostream* out) { *out << c.name; }

class LayoutSheetsTest : public ::testing::TestWithParam<SheetsCase> {};
// The cases with backs, and with every mark.
class TwoSidedSheetsTest : public LayoutSheetsTest {};

TEST_P(LayoutSheetsTest, EveryCopyShowsItsItemTurnedAsPlaced) {
  const SheetsCase& c = GetParam();
  testing::TempFile file("gang.pdf", Written(c, false));
  const std::vector<testing::TextPage> pages = testing::WordsOf(file.path());
  ASSERT_EQ(pages.size(), static_cast<std::size_t>(SideCount(c)));
  for (int page = 1; page <= SideCount(c); ++page) {
    for (std::size_t p = 0; p < kPlacements.size(); ++p) {
      const Placement& placement = kPlacements[p];
      SCOPED_TRACE(fmt::format("page {} placement {}", page, p));
      const Box box = OnPage(placement.trim, c, page);
      if (page == 2 && !kItems[placement.item].back) {
        EXPECT_EQ(WordsIn(pages[1], box, Label(placement.item, 1)).size(), 0u);
        continue;
      }
      const auto labels = WordsIn(pages[page - 1], box, Label(placement.item, page));
      const auto tops = WordsIn(pages[page - 1], box, TopWord(placement.item, page));
      ASSERT_EQ(labels.size(), 1u);
      ASSERT_EQ(tops.size(), 1u);
      EXPECT_NEAR(PointsToMm(labels[0].x), box.x + box.width / 2, 0.2);
      EXPECT_NEAR(PointsToMm(labels[0].y), box.y + box.height / 2, 0.2);
      // Which way the item's top faces: up, or left for a turned front and
      // right for its back.
      const double up_x = tops[0].x - labels[0].x, up_y = tops[0].y - labels[0].y;
      const int want_x = !placement.rotated ? 0 : page == 1 ? -1 : 1;
      EXPECT_EQ(std::abs(up_x) > std::abs(up_y) ? (up_x > 0 ? 1 : -1) : 0, want_x);
      if (want_x == 0) EXPECT_GT(up_y, 0);
    }
  }
  // No copies beyond the placements: two words each, fronts and backs.
  const std::regex item_word("[59][0-9][12]");
  for (int page = 1; page <= SideCount(c); ++page) {
    std::size_t words = 0, expected = 0;
    for (const testing::Word& word : pages[page - 1].words)
      words += std::regex_match(word.text, item_word);
    for (const Placement& placement : kPlacements)
      expected += page == 1 || kItems[placement.item].back ? 2 : 0;
    EXPECT_EQ(words, expected) << "page " << page;
  }
}

TEST_P(TwoSidedSheetsTest, BacksLieBehindTheirFronts) {
  const SheetsCase& c = GetParam();
  testing::TempFile file("gang.pdf", Written(c, false));
  const std::vector<testing::TextPage> pages = testing::WordsOf(file.path());
  ASSERT_EQ(pages.size(), 2u);
  for (const Placement& placement : kPlacements) {
    if (!kItems[placement.item].back) continue;
    const auto front = WordsIn(pages[0], placement.trim, Label(placement.item, 1));
    const auto back = WordsIn(pages[1], OnPage(placement.trim, c, 2), Label(placement.item, 2));
    ASSERT_EQ(front.size(), 1u);
    ASSERT_EQ(back.size(), 1u);
    // The back's label turned back to the front's side.
    const Box turned = OnPage({PointsToMm(back[0].x), PointsToMm(back[0].y), 0, 0}, c, 2);
    EXPECT_NEAR(turned.x, PointsToMm(front[0].x), 0.2);
    EXPECT_NEAR(turned.y, PointsToMm(front[0].y), 0.2);
  }
}

TEST_P(LayoutSheetsTest, ArtworkIsCutAtTheTrimPlusBleed) {
  const SheetsCase& c = GetParam();
  const std::string pdf = Written(c, false);
  for (int page = 1; page <= SideCount(c); ++page) {
    const SheetRaster sheet(pdf, page);
    for (const Placement& placement : kPlacements) {
      if (page == 2 && !kItems[placement.item].back) continue;
      const Box box = OnPage(placement.trim, c, page);
      const double mid_x = box.x + box.width / 2, mid_y = box.y + box.height / 2;
      for (const auto& [dx, dy] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
        const auto at = [&](double beyond) {
          return std::pair{dx == 0  ? mid_x
                           : dx > 0 ? box.Right() + beyond
                                    : box.x - beyond,
                           dy == 0  ? mid_y
                           : dy > 0 ? box.Top() + beyond
                                    : box.y - beyond};
        };
        const auto [in_x, in_y] = at(kBleed / 2);
        const auto [out_x, out_y] = at(kBleed + 1);
        EXPECT_NEAR(sheet.Darkest(in_x, in_y, 0), 217, 3)
            << "bleed kept at " << in_x << "," << in_y;
        EXPECT_GE(sheet.Darkest(out_x, out_y, 0), kInk) << "cut at " << out_x << "," << out_y;
      }
    }
  }
}

// On sheets of blank items only the marks ink: crop marks at every trim
// corner, none over a trim or its bleed, targets, slug and colour bar in
// their bands, nothing anywhere else and nothing in the gripper band.
TEST_P(LayoutSheetsTest, MarksLieWhereTheyBelong) {
  const SheetsCase& c = GetParam();
  const std::string pdf = Written(c, true);
  const Box usable = Usable(c);
  const double slug_band = c.marks.slug ? 4 : 0;
  for (int page = 1; page <= SideCount(c); ++page) {
    SCOPED_TRACE(fmt::format("page {}", page));
    const SheetRaster sheet(pdf, page);
    for (const Placement& placement : kPlacements) {
      const Box trim = OnPage(placement.trim, c, page);
      const double mid = kMarkOffset + kMarkLength / 2;
      for (const double x : {trim.x, trim.Right()})
        for (const double y : {trim.y, trim.Top()}) {
          const double out_x = x == trim.x ? -mid : mid, out_y = y == trim.y ? -mid : mid;
          for (const auto& [mark_x, mark_y] : {std::pair{x + out_x, y}, {x, y + out_y}})
            EXPECT_EQ(sheet.Darkest(mark_x, mark_y) < 128, c.marks.crop)
                << "crop mark at " << mark_x << "," << mark_y;
        }
    }
    std::vector<Box> targets;
    if (c.marks.registration) {
      const double centre_x = usable.x + usable.width / 2, centre_y = usable.y + usable.height / 2;
      for (const Box& centre : {Box{3, centre_y}, Box{kSheet.width - 3, centre_y},
                                Box{centre_x, kGripper + 3}, Box{centre_x, usable.Top() + 3}}) {
        const Box at = OnPage(centre, c, page);
        EXPECT_LT(sheet.Darkest(at.x, at.y), 128) << "target at " << at.x << "," << at.y;
        targets.push_back({at.x - 2.8, at.y - 2.8, 5.6, 5.6});
      }
    }
    // The colour bar: one set of two rows of six 5 mm patches in each 32 mm zone of the
    // usable width, the zones centred on it, in the band above the top targets.
    const double band_low = usable.Top() + (c.marks.registration ? 6 : 0);
    const Box bar = OnPage({0, band_low, kSheet.width, kColourBarBand}, c, page);
    if (c.marks.colour_bar) {
      const int sets = static_cast<int>(usable.width / 32);
      const double first = usable.x + usable.width / 2 - sets * 32 / 2.0 + 1;
      for (int set = 0; set < sets; ++set)
        for (int i = 0; i < 12; ++i) {
          const Box at = OnPage({first + set * 32 + (i % 6) * 5 + 2.5,
                                 band_low + kColourBarBand - 1 - (i / 6) * 5 - 2.5},
                                c, page);
          EXPECT_LT(sheet.Darkest(at.x, at.y, 0), kInk) << "patch " << i << " of set " << set;
        }
      // Nothing beyond the last set.
      const double beyond = first + sets * 32 + 2;
      EXPECT_GE(sheet.Darkest(OnPage({beyond, band_low + 6}, c, page).x,
                              OnPage({beyond, band_low + 6}, c, page).y),
                kInk);
    }
    const Box slug = OnPage({usable.x, usable.y - slug_band, usable.width, slug_band}, c, page);
    const Box usable_here = OnPage(usable, c, page);
    int over_items = 0, stray = 0, in_gripper = 0;
    for (int row = 0; row < sheet.raster.height; ++row)
      for (int col = 0; col < sheet.raster.width; ++col) {
        if (sheet.raster.At(col, row) >= kInk) continue;
        const double x = sheet.X(col), y = sheet.Y(row);
        for (const Placement& placement : kPlacements)
          over_items += Inside(Grown(OnPage(placement.trim, c, page), kBleed - 0.2), x, y);
        in_gripper += y < kGripper || (c.duplex == "short" && y > kSheet.height - kGripper);
        bool placed = Inside(usable_here, x, y, 0.2) || Inside(slug, x, y, 0.2) ||
                      (c.marks.colour_bar && Inside(bar, x, y));
        for (const Box& target : targets) placed = placed || Inside(target, x, y);
        stray += !placed;
      }
    EXPECT_EQ(over_items, 0);
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(in_gripper, 0);
  }
}

TEST_P(TwoSidedSheetsTest, SlugNamesTheGangLayoutRunAndSide) {
  const SheetsCase& c = GetParam();
  testing::TempFile file("gang.pdf", Written(c, true));
  const std::vector<testing::TextPage> pages = testing::WordsOf(file.path());
  ASSERT_EQ(pages.size(), 2u);
  const Box usable = Usable(c);
  for (int page = 1; page <= 2; ++page) {
    const Box band = OnPage({usable.x, usable.y - 4, usable.width, 4}, c, page);
    std::string line;
    for (const testing::Word& word : pages[page - 1].words) {
      line += (line.empty() ? "" : " ") + word.text;
      EXPECT_TRUE(Inside(band, PointsToMm(word.x), PointsToMm(word.y))) << word.text;
    }
    EXPECT_EQ(line, fmt::format("gang-test | layout 1 of 2 | 500 sheets | {}",
                                page == 1 ? "front" : "back"));
  }
}

TEST_P(LayoutSheetsTest, EachItemPageIsOneFormDrawnAtEveryCopy) {
  const SheetsCase& c = GetParam();
  const std::string decoded = testing::DecodedFile(Written(c, false));
  const auto count = [&](const std::regex& pattern) {
    return std::distance(std::sregex_iterator(decoded.begin(), decoded.end(), pattern), {});
  };
  // Fronts of three items, backs of two; six copies a side, four with backs.
  const bool backs = SideCount(c) == 2;
  EXPECT_EQ(count(std::regex(R"(/Subtype /Form)")), backs ? 5 : 3);
  EXPECT_EQ(count(std::regex(R"(/\w+ Do)")), backs ? 10 : 6);
}

TEST_P(LayoutSheetsTest, IsSoundAndTheSameEachTime) {
  const SheetsCase& c = GetParam();
  const std::string pdf = Written(c, false);
  testing::TempFile file("gang.pdf", pdf);
  EXPECT_EQ(testing::QpdfCheckProblems(file.path()), "");
  EXPECT_EQ(Written(c, false), pdf);
  auto doc = testing::ReadMemory(std::make_shared<const std::string>(pdf), "sheets");
  ASSERT_TRUE(doc) << doc.error().text();
  ASSERT_EQ(doc->PageCount(), SideCount(c));
  for (int page = 1; page <= SideCount(c); ++page) {
    const vexlor::Rect media = doc->PageAt(page)->Geometry().media_box;
    EXPECT_NEAR(PointsToMm(media.Width()), kSheet.width, 1e-6);
    EXPECT_NEAR(PointsToMm(media.Height()), kSheet.height, 1e-6);
  }
}

// A page turned by its /Rotate is placed as a viewer shows it: its shown
// trim on the place, its content's top turned with it.
// A back offset moves every word of the back, the items' and the slug's, by
// exactly the offset, and none of the front.
TEST(LayoutSheets, ABackOffsetMovesTheBackOnly) {
  const SheetsCase& c = kCases[0];
  const api::BackOffset offset{.x = 0.3, .y = -0.2};
  SheetsOptions moved_options = Options(c);
  moved_options.back_offset = offset;
  const std::vector<vexlor::Document> plain_items = ItemDocuments(false);
  const std::vector<vexlor::Document> moved_items = ItemDocuments(false);
  auto plain = WriteLayoutSheets(TestPlan(c), 0, plain_items, Options(c));
  auto moved = WriteLayoutSheets(TestPlan(c), 0, moved_items, moved_options);
  ASSERT_TRUE(plain && moved);
  testing::TempFile plain_file("plain.pdf", **plain), moved_file("moved.pdf", **moved);
  const auto before = testing::WordsOf(plain_file.path());
  const auto after = testing::WordsOf(moved_file.path());
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t page = 0; page < 2; ++page) {
    SCOPED_TRACE(fmt::format("page {}", page + 1));
    const double dx = page == 1 ? MmToPoints(offset.x) : 0;
    const double dy = page == 1 ? MmToPoints(offset.y) : 0;
    ASSERT_FALSE(before[page].words.empty());
    ASSERT_EQ(before[page].words.size(), after[page].words.size());
    for (std::size_t w = 0; w < before[page].words.size(); ++w) {
      const testing::Word &a = before[page].words[w], &b = after[page].words[w];
      EXPECT_EQ(a.text, b.text);
      EXPECT_NEAR(b.x - a.x, dx, 0.01) << a.text;
      EXPECT_NEAR(b.y - a.y, dy, 0.01) << a.text;
    }
  }
}

TEST(LayoutSheets, PlacesAPageAsItsRotateShowsIt) {
  auto item =
      testing::ReadMemory(std::make_shared<const std::string>(ItemPdf(0, false, 90)), "item");
  ASSERT_TRUE(item) << item.error().text();
  const std::vector<vexlor::Document> items = [&] {
    std::vector<vexlor::Document> one;
    one.push_back(std::move(*item));
    return one;
  }();
  // 85 x 55 mm shown 55 x 85, its content's top facing right.
  const std::vector<Placement> placements = {{0, {20, 40, 55, 85}, false},
                                             {0, {100, 40, 85, 55}, true}};
  Plan plan;
  plan.space.usable = {0, kGripper, kSheet.width, kSheet.height - kGripper};
  plan.layouts = {{.run_length = 1, .placements = placements}};
  auto written = WriteLayoutSheets(plan, 0, items, Options(kCases[2]));
  ASSERT_TRUE(written) << written.error().text();
  testing::TempFile file("gang.pdf", **written);
  const std::vector<testing::TextPage> pages = testing::WordsOf(file.path());
  ASSERT_EQ(pages.size(), 1u);
  struct Facing {
    int x, y;
  };
  for (const auto& [placement, facing] :
       {std::pair{placements[0], Facing{1, 0}}, {placements[1], Facing{0, 1}}}) {
    const auto labels = WordsIn(pages[0], placement.trim, Label(0, 1));
    const auto tops = WordsIn(pages[0], placement.trim, TopWord(0, 1));
    ASSERT_EQ(labels.size(), 1u);
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_NEAR(PointsToMm(labels[0].x), placement.trim.x + placement.trim.width / 2, 0.2);
    EXPECT_NEAR(PointsToMm(labels[0].y), placement.trim.y + placement.trim.height / 2, 0.2);
    const double up_x = tops[0].x - labels[0].x, up_y = tops[0].y - labels[0].y;
    EXPECT_GT(up_x * facing.x + up_y * facing.y, 5) << "rotated " << placement.rotated;
  }
}

// The forms keep what their pages use: the file is of the highest version
// among the items it places, or the one its object streams need.
TEST(LayoutSheets, DeclaresTheHighestVersionOfItsItems) {
  const SheetsCase& c = kCases[0];
  const std::vector<vexlor::Document> items = ItemDocuments(true);
  for (const auto& [layout, version] : {std::pair{0, "1.7"}, {1, "1.5"}}) {
    auto written = WriteLayoutSheets(TestPlan(c), layout, items, Options(c));
    ASSERT_TRUE(written) << written.error().text();
    auto doc = testing::ReadMemory(*written, "sheets");
    ASSERT_TRUE(doc) << doc.error().text();
    EXPECT_EQ(doc->Version().Text(), version) << "layout " << layout;
  }
}

const auto kCaseName = [](const auto& info) { return info.param.name; };
INSTANTIATE_TEST_SUITE_P(Cases, LayoutSheetsTest, ::testing::ValuesIn(kCases), kCaseName);
INSTANTIATE_TEST_SUITE_P(Cases, TwoSidedSheetsTest, ::testing::ValuesIn(std::span(kCases).first(2)),
                         kCaseName);

TEST(LayoutSheets, RefusesWhatDoesNotMatchThePlan) {
  const SheetsCase& c = kCases[0];
  const std::vector<vexlor::Document> items = ItemDocuments(true);
  std::vector<vexlor::Document> swapped;
  for (const std::size_t i : {1, 0, 2})
    swapped.push_back(
        testing::ReadMemory(std::make_shared<const std::string>(ItemPdf(i, true)), "item").value());
  struct Case {
    std::size_t layout;
    std::span<const vexlor::Document> items;
    std::string error;
    api::Size sheet = kSheet;
  };
  for (const Case& e :
       {Case{0, items, "gang sheets: a sheet of 0.0x0.0mm", {}},
        Case{2, items, "gang sheets: no layout 3 in a plan of 2"},
        Case{0, std::span(items).first(2), "gang sheets: item 3 placed, of 2 items given"},
        Case{0, swapped, "gang sheets: item 1 page 1 is 50.0x50.0mm, its place 85.0x55.0mm"}}) {
    SheetsOptions options = Options(c);
    options.sheet = e.sheet;
    auto written = WriteLayoutSheets(TestPlan(c), e.layout, e.items, options);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().text(), e.error);
  }
}

}  // namespace
}  // namespace imposer::gang

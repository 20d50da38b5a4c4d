// Marks drawn onto a blank sheet of a new document: valid, deterministic,
// in the registration colour, where they were placed and nowhere on the side.
#include "server/imposer/prepress/mark_drawing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>

#include "server/imposer/prepress/sheet_fit.hpp"
#include "testing/base/command.hpp"
#include "testing/base/raster.hpp"
#include "testing/pdf/sheets.hpp"

namespace imposer::prepress {
namespace {

using vexlor::Rect;

constexpr MarkOptions kAll{.crop = true, .fold = true, .registration = true, .slug = true};
constexpr double kDpi = 144;  // two pixels a point
constexpr double kPixelsPerPoint = kDpi / 72;

TEST(DrawMarks, NoMarksDrawNothingAndNeedNothing) {
  vexlor::ContentWriter out;
  EXPECT_EQ(DrawMarks({}, out), MarkResources{});
  EXPECT_TRUE(out.Empty());
}

TEST(DrawMarks, RegistrationColourForAllAndDashesForFoldsOnly) {
  const SheetMarks marks{.crop = {{10, 20, 10, 30}},
                         .fold = {{40, 20, 40, 30}},
                         .slug = SlugLine{.x = 5, .y = 6, .name = MeasureSlugName("a (b) \\c")}};
  vexlor::ContentWriter out;
  EXPECT_EQ(DrawMarks(marks, out), (MarkResources{.registration_colour = true, .slug_font = true}));
  const std::string text(*out.Text());
  EXPECT_TRUE(text.starts_with("q /PpAll CS 1 SCN /PpAll cs 1 scn 0.25 w ")) << text;
  EXPECT_TRUE(text.ends_with(" Q ")) << text;
  const auto crop = text.find("10.00 20.00 m 10.00 30.00 l S");
  const auto dash = text.find("[3.00 2.00 ] 0 d");
  const auto fold = text.find("40.00 20.00 m 40.00 30.00 l S");
  ASSERT_NE(crop, std::string::npos) << text;
  ASSERT_NE(dash, std::string::npos) << text;
  EXPECT_LT(crop, dash);
  EXPECT_LT(dash, fold);
  EXPECT_NE(text.find("BT /PpSlug 6.00 Tf 5.00 6.00 Td (a \\(b\\) \\\\c) Tj ET"), std::string::npos)
      << text;
}

// A sheet with the marks of a 4-up long side (fold between the columns, cut
// between the rows, bleed 3 mm) centred on it with room to spare.
struct MarkedSheet {
  SideLayout layout;
  Rect side;  // where the side lies on the sheet
  vexlor::Dim sheet;
  SheetMarks marks;
  std::string pdf;
};

MarkedSheet MakeSheet(std::string_view name = "job.pdf",
                      std::string_view details = " | sheet 1 of 2 | front") {
  MarkedSheet s;
  const SlugDetailsText measured = MeasureSlugDetails(std::string(details)).value();
  s.layout = LayOutSide(
      {120, 170}, {.grid = {2, 2}, .horizontal = {LineKind::kCut}, .vertical = {LineKind::kFold}},
      vexlor::MmToPoints(3));
  const vexlor::Dim roomy{s.layout.size.width + 200, s.layout.size.height + 200};
  const vexlor::Dim need = FitMarks(s.layout, AreaOf(roomy, {}), kAll, name, measured).need;
  s.sheet = {need.width + 40, need.height + 40};
  const Offset origin{(s.sheet.width - s.layout.size.width) / 2,
                      (s.sheet.height - s.layout.size.height) / 2};
  s.side = {origin.x, origin.y, origin.x + s.layout.size.width, origin.y + s.layout.size.height};
  const FittedMarks fitted = FitMarks(s.layout, AreaOf(s.sheet, {}), kAll, name, measured);
  s.marks = PlaceMarks(s.layout, origin, kAll, fitted.placement, fitted.slug_name, measured);

  auto doc = vexlor::Document::NewEmpty(s.sheet);
  EXPECT_TRUE(doc) << doc.error().text();
  vexlor::ContentWriter content;
  const MarkResources needed = DrawMarks(s.marks, content);
  auto resources = AddMarkResources(*doc, needed, s.marks.slug->name);
  auto text = content.Take();
  EXPECT_TRUE(resources && text);
  auto contents = doc->AddStream({}, *text);
  // A page tree of its own holding the one marked page.
  vexlor::Dict tree;
  tree.Set("Type", vexlor::Name{"Pages"});
  tree.Set("Count", 0);
  auto pages = doc->Add(tree);
  EXPECT_TRUE(pages) << pages.error().text();
  vexlor::Dict page_dict;
  page_dict.Set("Type", vexlor::Name{"Page"});
  page_dict.Set("Parent", *pages);
  page_dict.Set("MediaBox", vexlor::RectArray({0, 0, s.sheet.width, s.sheet.height}));
  page_dict.Set("Resources", *resources);
  page_dict.Set("Contents", *contents);
  auto page = doc->Add(page_dict);
  EXPECT_TRUE(page && doc->AppendToPageTree(*pages, *page) && doc->UsePageTree(*pages));
  auto bytes = doc->WriteToMemory();
  EXPECT_TRUE(bytes) << bytes.error().text();
  s.pdf = **bytes;
  return s;
}

class MarkedSheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sheet_ = std::make_unique<MarkedSheet>(MakeSheet()); }
  static void TearDownTestSuite() { sheet_.reset(); }
  static const MarkedSheet& Sheet() { return *sheet_; }

 private:
  static inline std::unique_ptr<MarkedSheet> sheet_;
};

TEST_F(MarkedSheetTest, IsAValidAndDeterministicFile) {
  testing::TempFile file("marks.pdf", Sheet().pdf);
  EXPECT_EQ(testing::QpdfCheckProblems(file.path()), "");
  // The same bytes again, but for the file identifier, which the writer makes new each time.
  const std::regex id(R"(/ID \[<[0-9a-f]+><[0-9a-f]+>\])");
  EXPECT_EQ(std::regex_replace(MakeSheet().pdf, id, ""), std::regex_replace(Sheet().pdf, id, ""));
  // The registration colour is the separation /All over CMYK.
  std::string json = testing::RunCommand("qpdf --json '" + file.path() + "'").output;
  json.erase(std::remove_if(json.begin(), json.end(), ::isspace), json.end());
  EXPECT_NE(json.find(R"("/Separation","/All","/DeviceCMYK",{)"), std::string::npos);
}

// The darkest pixel within `radius` pixels of a point in sheet coordinates.
int DarkestNear(const testing::Raster& r, double x, double y, int radius = 1) {
  const int px = static_cast<int>(std::lround(x * kPixelsPerPoint));
  const int py = static_cast<int>(std::lround(r.height - y * kPixelsPerPoint));
  int darkest = 255;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (px + dx >= 0 && px + dx < r.width && py + dy >= 0 && py + dy < r.height)
        darkest = std::min(darkest, static_cast<int>(r.At(px + dx, py + dy)));
  return darkest;
}

TEST_F(MarkedSheetTest, MarksShowWherePlacedAndNothingOnTheSide) {
  const MarkedSheet& s = Sheet();
  const testing::Raster r = testing::RasterOfBytes(s.pdf, 1, kDpi);
  ASSERT_NEAR(r.width, s.sheet.width * kPixelsPerPoint, 1);
  constexpr int kDark = 160;
  // Crop marks are solid from end to end; fold marks are dashed.
  for (const Segment& seg : s.marks.crop)
    for (const double f : {0.05, 0.5, 0.95})
      EXPECT_LT(DarkestNear(r, seg.x0 + f * (seg.x1 - seg.x0), seg.y0 + f * (seg.y1 - seg.y0)),
                kDark)
          << seg.x0 << "," << seg.y0;
  ASSERT_FALSE(s.marks.fold.empty());
  for (const Segment& seg : s.marks.fold) {
    int dark = 0, light = 0;
    for (double f = 0.02; f < 1; f += 0.02) {
      const int level =
          DarkestNear(r, seg.x0 + f * (seg.x1 - seg.x0), seg.y0 + f * (seg.y1 - seg.y0));
      if (level < kDark) ++dark;
      if (level > 230) ++light;
    }
    EXPECT_GT(dark, 10);
    EXPECT_GT(light, 5);
  }
  for (const Target& t : s.marks.registration) {
    EXPECT_LT(DarkestNear(r, t.x, t.y), kDark);                                       // the cross
    EXPECT_LT(DarkestNear(r, t.x + kTargetSize / 2, t.y), kDark);                     // the circle
    EXPECT_GT(DarkestNear(r, t.x + kTargetSize / 4, t.y + kTargetSize / 4, 0), 230);  // inside
  }

  // Nothing on the side; nothing outside the marks' bounds.
  const Rect bounds = MarksBounds(s.marks);
  int on_side = 0, astray = 0, dark_pixels = 0;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      if (r.At(x, y) > 230) continue;
      ++dark_pixels;
      const double sx = (x + 0.5) / kPixelsPerPoint, sy = (r.height - y - 0.5) / kPixelsPerPoint;
      if (sx > s.side.llx + 1 && sx < s.side.urx - 1 && sy > s.side.lly + 1 && sy < s.side.ury - 1)
        ++on_side;
      if (sx < bounds.llx - 1 || sx > bounds.urx + 1 || sy < bounds.lly - 1 || sy > bounds.ury + 1)
        ++astray;
    }
  EXPECT_GT(dark_pixels, 500);
  EXPECT_EQ(on_side, 0);
  EXPECT_EQ(astray, 0);
}

TEST_F(MarkedSheetTest, SlugReadsBelowTheSide) {
  const MarkedSheet& s = Sheet();
  testing::TempFile file("slug.pdf", s.pdf);
  const auto pages = testing::WordsOf(file.path());
  ASSERT_EQ(pages.size(), 1u);
  std::string line;
  for (const auto& word : pages[0].words) {
    line += (line.empty() ? "" : " ") + word.text;
    EXPECT_LT(word.y, s.side.lly) << word.text;
    EXPECT_GE(word.x, s.marks.slug->x) << word.text;
  }
  EXPECT_EQ(line, "job.pdf | sheet 1 of 2 | front");
  ASSERT_FALSE(pages[0].words.empty());
  EXPECT_NEAR(pages[0].words[0].y, s.marks.slug->y + 0.2555 * kSlugFontSize, 1);
}

// Names in the scripts Helvetica lacks, emoji joined into one, a character
// no font has and a name reordered by an override: each slug reads the name,
// less its bidirectional controls, which are drawn as nothing too.
TEST(MarkedSheet, TheSlugReadsEveryNameLessItsBidiControls) {
  struct Case {
    const char* name;
    const char* read;
  };
  const Case cases[] = {
      {"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35.pdf", "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35.pdf"},
      {"\u0928\u092e\u0938\u094d\u0924\u0947.pdf", "\u0928\u092e\u0938\u094d\u0924\u0947.pdf"},
      {"\U0001f469\u200d\U0001f469\u200d\U0001f467.pdf",
       "\U0001f469\u200d\U0001f469\u200d\U0001f467.pdf"},
      // Clusters of several glyphs or of none: a vowel of two, a conjunct,
      // a ligature, a variation selector.
      {"\u0e19\u0e49\u0e33 \u0e01\u0e33.pdf", "\u0e19\u0e49\u0e33 \u0e01\u0e33.pdf"},
      {"\u0915\u094d\u0937\u0924\u094d\u0930\u093f\u092f.pdf",
       "\u0915\u094d\u0937\u0924\u094d\u0930\u093f\u092f.pdf"},
      {"\u0644\u0627\u0645.pdf", "\u0644\u0627\u0645.pdf"},
      {"\u2764\ufe0f \u263a\ufe0f.pdf", "\u2764\ufe0f \u263a\ufe0f.pdf"},
      {"a\ue000b.pdf", "a\ue000b.pdf"},  // drawn with the replacement character
      {"invoice\u202efdp.exe", "invoicefdp.exe"},
      {"\u2067\u0e44\u0e17\u0e22\u2069\u202e.pdf", "\u0e44\u0e17\u0e22.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MarkedSheet s = MakeSheet(c.name);
    testing::TempFile file("slug.pdf", s.pdf);
    const auto pages = testing::WordsOf(file.path());
    ASSERT_EQ(pages.size(), 1u);
    std::string line;
    for (const auto& word : pages[0].words) line += (line.empty() ? "" : " ") + word.text;
    EXPECT_EQ(line, std::string(c.read) + " | sheet 1 of 2 | front");
  }
}

}  // namespace
}  // namespace imposer::prepress

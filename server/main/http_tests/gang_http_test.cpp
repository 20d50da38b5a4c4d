// Gang runs through the real server: a mixed gang of print-ready items
// planned, written and read back; the same request again; the plan alone;
// and the requests it refuses, with their texts.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/imposer/gang/gang_plan.hpp"
#include "testing/base/command.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/page_words.hpp"
#include "testing/base/raster.hpp"
#include "testing/http/impose_fixture.hpp"
#include "testing/server/gang_checks.hpp"

namespace imposer::imposer_test {
namespace {

namespace fs = std::filesystem;
using testing::RunCommand;

// Sheet size in millimetres, width by height. OnSide and InkInGripper measure against it too.
constexpr api::Size kSheet{320, 450};
// Each item's PDF carries this much bleed around its trim, in mm, and the prepress asks for the
// same amount.
constexpr double kBleed = 2;
// The gripper band, in mm along the sheet's lower edge, that must stay free of ink.
constexpr double kGripper = 12;

// A finished piece as a print shop gets it: a tinted ground over the trim and
// the bleed, the front labelled with the id and the back with id + "back",
// each label near the trim's lower-left corner, so that where it lands tells
// how the page was turned.
struct TestItem {
  // The id is also the front's label text.
  std::string id;
  api::Size trim;
  std::int64_t quantity = 0;
  // Allowed overs as a percentage of `quantity`. Unset means no upper limit is checked.
  std::optional<double> max_overs;
  // An item with a back gets a second page, labelled id + "back".
  bool back = false;
};

std::string Label(const TestItem& item, int page) { return page == 1 ? item.id : item.id + "back"; }

// Pages are trim plus bleed on every side, in points. For example, an 85 x 55 mm card with 2 mm
// bleed is 89 x 59 mm, about 252.3 x 167.2 pt. The TrimBox is inset by the bleed.
std::string ItemPdf(const TestItem& item, double bleed, int pages) {
  const api::Size& trim = item.trim;
  const double b = vexlor::MmToPoints(bleed);
  const double w = vexlor::MmToPoints(trim.width) + 2 * b;
  const double h = vexlor::MmToPoints(trim.height) + 2 * b;
  // The label starts 3 mm inside the trim, so bleed trimming never cuts it.
  const double inset = b + vexlor::MmToPoints(3);
  testing::TestPdf pdf;
  for (int page = 1; page <= pages; ++page)
    pdf.pages.push_back(
        {.width = w,
         .height = h,
         .content = {fmt::format("0.9 0.85 {} rg 0 0 {} {} re f 0 g BT /F1 10 Tf {} {} Td ({}) "
                                 "Tj ET\n",
                                 page == 1 ? 0.6 : 0.9, w, h, inset, inset,
                                 page <= 2 ? Label(item, page) : "extra")},
         .extra = fmt::format("/TrimBox [{} {} {} {}] /Resources {}", b, b, w - b, h - b,
                              testing::kHelveticaResources)});
  return testing::Serialise(pdf);
}

// cardA and cardB share a trim, and cardA has no overs limit. The sticker is the only one-sided
// item.
const std::vector<TestItem> kMixed = {
    {.id = "cardA", .trim = {85, 55}, .quantity = 500, .back = true},
    {.id = "cardB", .trim = {85, 55}, .quantity = 250, .max_overs = 20, .back = true},
    {.id = "postcard", .trim = {148, 105}, .quantity = 300, .max_overs = 10, .back = true},
    {.id = "sticker", .trim = {50, 50}, .quantity = 1000, .max_overs = 10},
};

// How the sheet turns for the backs, and the room the design gives trims on a
// 320 x 450 mm sheet with a 12 mm gripper, registration targets (6 mm
// bands), the slug (4 mm above the gripper) and crop marks (8 mm border,
// trims 10 mm apart with 2 mm bleed). Tumbled, the backs' gripper band is
// kept along the upper edge too.
struct Turn {
  // The duplex axis as the request spells it: "long" or "short".
  const char* duplex;
  gang::Space space;
  bool gripper_on_top;
};
// Short edge leaves 12 mm less height than long edge (394 against 406). That is kGripper, the band
// kept along the top for tumbled backs.
const Turn kTurns[] = {
    {"long", {.trims = {14, 30, 292, 406}, .spacing = 10}, false},
    {"short", {.trims = {14, 30, 292, 394}, .spacing = 10}, true},
};

api::Prepress MixedPrepress() {
  api::Prepress prepress;
  prepress.bleed = kBleed;
  prepress.gripper = kGripper;
  prepress.marks = api::PrepressMarks{.crop = true, .registration = true, .slug = true};
  return prepress;
}

// Inode number plus modification time in nanoseconds. If both are unchanged, the file was neither
// replaced nor rewritten.
struct Inode {
  ino_t inode = 0;
  long long modified_ns = 0;
  friend bool operator==(const Inode&, const Inode&) = default;
};

Inode InodeOf(const std::string& path) {
  struct stat st {};
  // A file that can't be stat'ed gives the zero pair.
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_ino, ModifiedNs(path)};
}

class GangHttp : public ImposeHttp {
 protected:
  // The items' files, written into the test's folder.
  std::vector<api::GangItem> Written(const std::vector<TestItem>& items) const {
    // Each item's PDF is written into the test folder as "<id>.pdf", with two pages when it has a
    // back.
    std::vector<api::GangItem> out;
    for (const TestItem& item : items) {
      api::GangItem gang_item{
          .id = item.id,
          .filepath = dir_.Write(item.id + ".pdf", ItemPdf(item, kBleed, item.back ? 2 : 1)),
          .quantity = item.quantity};
      // maxOvers is set only when the item has a limit, so otherwise it stays absent from the
      // request.
      if (item.max_overs) gang_item.maxOvers = *item.max_overs;
      out.push_back(std::move(gang_item));
    }
    return out;
  }

  api::GangRequest MixedRequest(const std::string& out, const char* duplex = "long") const {
    api::GangRequest request{.outputDirBase = out, .sheetSize = kSheet, .items = Written(kMixed)};
    request.duplex = api::DuplexAxis(duplex);
    request.prepress = MixedPrepress();
    return request;
  }

  static HttpReply Gang(const api::GangRequest& request) {
    return Call("/gang", api::EncodeJson(request));
  }

  // Failures are reported as expectations, and an empty result is returned. The caller's later
  // checks then report too instead of stopping.
  static api::GangResult Ganged(const api::GangRequest& request) {
    const HttpReply reply = Gang(request);
    EXPECT_EQ(reply.status, 200) << reply.body;
    auto result = api::DecodeJson<api::GangResult>(reply.body);
    EXPECT_TRUE(result) << reply.body;
    return result ? *result : api::GangResult{};
  }
};

// The placements of `layout` as the plan's types hold them, items by index
// of `items`.
gang::Layout LayoutOf(const api::GangLayout& layout, const std::vector<TestItem>& items) {
  // Each placement's item is found by its id in `items`. An id not found gives the index
  // items.size().
  gang::Layout out{.run_length = layout.runLength};
  for (const api::GangPlacement& p : *layout.placements) {
    const auto item = std::ranges::find(items, p.id, &TestItem::id);
    out.placements.push_back({.item = static_cast<std::size_t>(item - items.begin()),
                              .trim = {p.x, p.y, p.width, p.height},
                              .rotated = p.rotated});
  }
  return out;
}

std::vector<gang::Item> PlanItemsOf(const std::vector<TestItem>& items) {
  std::vector<gang::Item> out;
  for (const TestItem& item : items)
    out.push_back({.id = item.id, .trim = item.trim, .quantity = item.quantity});
  return out;
}

// What is wrong with the copies made: each item's produced count recounted
// from the layouts, against its quantity and overs; the totals and the cost.
std::vector<std::string> CountProblems(const api::GangResult& result,
                                       const std::vector<TestItem>& items, double layout_cost) {
  // Copies are recounted from the layouts. Each placement adds its layout's run length, so an item
  // placed twice on a 100-sheet layout counts 200.
  std::vector<std::string> problems;
  std::map<std::string, std::int64_t> made;
  std::int64_t sheets = 0;
  for (const api::GangLayout& layout : *result.layouts) {
    sheets += layout.runLength;
    for (const api::GangPlacement& p : *layout.placements) made[p.id] += layout.runLength;
  }
  // Answered counts are matched to `items` by position, so order matters.
  if (result.items->size() != items.size()) problems.push_back("items answered");
  for (std::size_t i = 0; i < items.size() && i < result.items->size(); ++i) {
    const TestItem& item = items[i];
    const api::GangItemCount& count = (*result.items)[i];
    if (count.id != item.id || count.quantity != item.quantity || count.produced != made[item.id])
      problems.push_back(fmt::format("{}: answered {} of {}, the layouts make {}", item.id,
                                     count.produced, count.quantity, made[item.id]));
    if (made[item.id] < item.quantity) problems.push_back(item.id + ": too few");
    // Example: the postcard asks for 300 with 10 % overs, so at most 330 may be made.
    if (item.max_overs &&
        static_cast<double>(made[item.id]) > item.quantity * (1 + *item.max_overs / 100))
      problems.push_back(item.id + ": beyond its overs");
  }
  const auto layouts = static_cast<std::int64_t>(result.layouts->size());
  // Cost is the sheets plus `layout_cost` per layout. For example, 400 sheets over 3 layouts at 50
  // cost 550. It is compared exactly as a double.
  if (result.totalSheets != sheets || result.layoutCount != layouts ||
      result.cost != static_cast<double>(sheets) + layout_cost * static_cast<double>(layouts))
    problems.push_back(fmt::format("totals {} sheets, {} layouts, cost {}", result.totalSheets,
                                   result.layoutCount, result.cost));
  return problems;
}

// Where `p` (mm from the lower-left) lies on a side as pdftotext measures it
// (points from the top-left); on the back mirrored side to side (duplex long)
// or head to foot (short).
struct PointBox {
  // Points, with the origin at the top left and y growing downward.
  double x0, y0, x1, y1;
};
// Long edge mirrors x on the back. For example, x 14 and width 85 go to 320 - 14 - 85 = 221. Short
// edge mirrors y instead. The last step turns the lower-left y into a distance from the top.
PointBox OnSide(const api::GangPlacement& p, bool back, const Turn& turn) {
  const bool long_edge = std::string_view(turn.duplex) == "long";
  const double x = back && long_edge ? kSheet.width - p.x - p.width : p.x;
  const double y = back && !long_edge ? kSheet.height - p.y - p.height : p.y;
  const double top = kSheet.height - y - p.height;
  return {vexlor::MmToPoints(x), vexlor::MmToPoints(top), vexlor::MmToPoints(x + p.width),
          vexlor::MmToPoints(top + p.height)};
}

// The labels found inside `box`: how many; whether the last lies in the box's
// left (else right) and lower (else upper) half and reads across (else up or
// down); and where it starts, measured from the edges of the box that its
// artwork's lower-left corner lies on however the item is turned (upright:
// lower left; turned anticlockwise: lower right; clockwise: upper left), which
// is the same for a front and the back behind it.
struct Found {
  int count = 0;
  bool left = false, lower = false, across = false;
  double along = 0, up = 0;  // points
};
// Matches are words equal to `label` whose centre lies in the box. Counting them catches a label
// that appears twice. The flags and distances come from the last match.
Found LabelIn(const testing::PageWords& words, const std::string& label, const PointBox& box,
              bool rotated, bool back) {
  Found found;
  for (const testing::WordBox& word : words.words) {
    const double cx = (word.x_min + word.x_max) / 2;
    const double cy = (word.y_min + word.y_max) / 2;
    if (word.text != label || cx < box.x0 || cx > box.x1 || cy < box.y0 || cy > box.y1) continue;
    ++found.count;
    found.left = cx < (box.x0 + box.x1) / 2;
    // y grows downward, so a centre below the middle has the larger y.
    found.lower = cy > (box.y0 + box.y1) / 2;
    // A word wider than it is tall reads across. A turned label's box is taller than it is wide.
    found.across = word.x_max - word.x_min > word.y_max - word.y_min;
    if (!rotated) {
      found.along = word.x_min - box.x0, found.up = box.y1 - word.y_max;
    } else if (!back) {
      // Turned anticlockwise on the front, the artwork's lower edge lies along the box's right
      // side and its left edge along the box's bottom. So `along` is measured up from the bottom
      // and `up` in from the right.
      found.along = box.y1 - word.y_max, found.up = box.x1 - word.x_max;
    } else {
      // On the back, turned clockwise, the same corner lies at the upper left. So both distances
      // are taken from the top and left edges.
      found.along = word.y_min - box.y0, found.up = word.x_min - box.x0;
    }
  }
  return found;
}

// The pixels of the gripper band, the sheet's lower `kGripper` mm, and of the
// upper one when there is one, that are not white (the rows on the bands'
// edges left out).
int InkInGripper(const std::string& path, int page, bool top_too) {
  constexpr double kDpi = 2 * 25.4;  // two pixels a millimetre
  // 12 mm at two pixels a millimetre is 24 rows. One is dropped for the edge row, leaving 23.
  const int band = static_cast<int>(kGripper * 2) - 1;
  const testing::Raster raster = testing::RasterOfFile(path, page, kDpi);
  int ink = 0;
  for (int y = 0; y < raster.height; ++y) {
    const bool in_band = y >= raster.height - band || (top_too && y < band);
    // Any pixel darker than 250 counts as ink.
    for (int x = 0; in_band && x < raster.width; ++x) ink += raster.At(x, y) < 250;
  }
  return ink;
}

TEST_F(GangHttp, MixedGangIsPlannedWrittenAndReadBack) {
  // A back must lie within 0.2 mm of behind its front.
  constexpr double kBehindFront = vexlor::MmToPoints(0.2);
  const std::vector<gang::Item> plan_items = PlanItemsOf(kMixed);
  const gang::Box sheet{0, 0, kSheet.width, kSheet.height};
  for (const Turn& turn : kTurns) {
    SCOPED_TRACE(turn.duplex);
    // Each turn writes into its own folder.
    const api::GangResult result = Ganged(MixedRequest(dir_ / turn.duplex, turn.duplex));
    ASSERT_FALSE(result.layouts->empty());
    // A layout costs 50 sheets in the cost check.
    EXPECT_EQ(CountProblems(result, kMixed, 50), std::vector<std::string>{});

    for (std::size_t n = 0; n < result.layouts->size(); ++n) {
      SCOPED_TRACE(fmt::format("layout {}", n + 1));
      const api::GangLayout& layout = (*result.layouts)[n];
      ASSERT_TRUE(layout.sheets.IsSet());
      const api::PdfInfo& file = layout.sheets.value;
      // Files are named layout-N.pdf in a folder with a 32-character name, directly under the
      // request's output base.
      EXPECT_EQ(fs::path(file.filepath).filename(), fmt::format("layout-{}.pdf", n + 1));
      EXPECT_EQ(fs::path(file.filepath).parent_path().parent_path(), dir_ / turn.duplex);
      EXPECT_EQ(fs::path(file.filepath).parent_path().filename().string().size(), 32u);
      // Two pages: page 1 holds the fronts and page 2 the backs.
      EXPECT_EQ(file.numberPages, 2);
      EXPECT_EQ(file.size, kSheet);

      const gang::Layout placed = LayoutOf(layout, kMixed);
      EXPECT_EQ(testing::PlacementProblems(placed, plan_items, turn.space),
                std::vector<std::string>{});
      std::vector<gang::Box> trims;
      for (const gang::Placement& p : placed.placements) trims.push_back(p.trim);
      EXPECT_EQ(testing::GuillotineProblems(trims, sheet), std::vector<std::string>{});

      // qpdf --check validates the written file's structure.
      const testing::CommandRun check = RunCommand("qpdf --check '" + file.filepath + "'");
      EXPECT_TRUE(check.Succeeded()) << check.Failure() << check.output;
      const testing::PageWords fronts = testing::WordsOfPage(file.filepath, 1);
      const testing::PageWords backs = testing::WordsOfPage(file.filepath, 2);
      // For short-edge duplex, the upper band on both pages must also be free of ink.
      for (int page = 1; page <= 2; ++page)
        EXPECT_EQ(InkInGripper(file.filepath, page, turn.gripper_on_top), 0) << "page " << page;
      for (const api::GangPlacement& p : *layout.placements) {
        const TestItem& item = *std::ranges::find(kMixed, p.id, &TestItem::id);
        const Found front =
            LabelIn(fronts, Label(item, 1), OnSide(p, false, turn), p.rotated, false);
        const Found back = LabelIn(backs, Label(item, 2), OnSide(p, true, turn), p.rotated, true);
        ASSERT_EQ(front.count, 1) << p.id << " at " << p.x << "," << p.y;
        // A one-sided item's back must carry no label of its own.
        ASSERT_EQ(back.count, item.back ? 1 : 0) << p.id << " at " << p.x << "," << p.y;
        // Upright the label lies lower left. Turned anticlockwise on the
        // front it lies lower right; its back, turned clockwise, upper left.
        EXPECT_EQ(front.across, !p.rotated) << p.id;
        EXPECT_EQ(front.left, !p.rotated) << p.id;
        EXPECT_TRUE(front.lower) << p.id;
        if (!item.back) continue;
        EXPECT_EQ(back.across, !p.rotated) << p.id;
        EXPECT_TRUE(back.left) << p.id;
        EXPECT_EQ(back.lower, !p.rotated) << p.id;
        // The back's label, measured from its own artwork corner, must sit where the front's does.
        // That shows the back was placed exactly behind its front.
        EXPECT_NEAR(back.along, front.along, kBehindFront) << p.id << " at " << p.x << "," << p.y;
        EXPECT_NEAR(back.up, front.up, kBehindFront) << p.id << " at " << p.x << "," << p.y;
      }
    }
  }
}

TEST_F(GangHttp, SameRequestAgainWritesNothingOverwriteTheSameBytesAndADamagedFileIsMadeAgain) {
  const api::GangRequest request = MixedRequest(dir_ / "out");
  const api::GangResult first = Ganged(request);
  std::vector<std::string> paths;
  for (const api::GangLayout& layout : *first.layouts)
    paths.push_back(layout.sheets.value.filepath);
  // Inode, modification time and bytes are kept, to tell rewrites apart from unchanged files.
  std::vector<Inode> made;
  std::vector<std::string> bytes;
  for (const std::string& path : paths) {
    made.push_back(InodeOf(path));
    bytes.push_back(testing::ReadFileBytes(path));
  }

  // The same request again must answer the same JSON and leave every file untouched.
  EXPECT_EQ(api::EncodeJson(Ganged(request)), api::EncodeJson(first));
  for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(InodeOf(paths[i]), made[i]) << paths[i];

  api::GangRequest again = request;
  again.overwrite = true;
  // With overwrite, every file is written again, but its bytes must be identical.
  EXPECT_EQ(api::EncodeJson(Ganged(again)), api::EncodeJson(first));
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_NE(InodeOf(paths[i]), made[i]) << paths[i] << " was not written again";
    EXPECT_EQ(testing::ReadFileBytes(paths[i]), bytes[i]) << paths[i];
  }

  // A file no longer as it was written is made again, alone.
  ASSERT_GE(paths.size(), 2u);
  std::vector<Inode> rewritten;
  for (const std::string& path : paths) rewritten.push_back(InodeOf(path));
  // Appending one byte makes the first file differ from what was written.
  std::ofstream(paths[0], std::ios::binary | std::ios::app) << "x";
  // Only the damaged file is rewritten, back to its first bytes. The others keep their inode and
  // time.
  EXPECT_EQ(api::EncodeJson(Ganged(request)), api::EncodeJson(first));
  EXPECT_EQ(testing::ReadFileBytes(paths[0]), bytes[0]);
  for (std::size_t i = 1; i < paths.size(); ++i)
    EXPECT_EQ(InodeOf(paths[i]), rewritten[i]) << paths[i];
}

// In plan-only mode items give their size instead of a file. The plan must match the full run's,
// without the sheets, and no folder may be created.
TEST_F(GangHttp, PlanOnlyAnswersTheSamePlanWithoutFiles) {
  const api::GangResult full = Ganged(MixedRequest(dir_ / "out"));
  api::GangRequest plan_only = MixedRequest(dir_ / "plan");
  plan_only.planOnly = true;
  for (std::size_t i = 0; i < kMixed.size(); ++i) {
    (*plan_only.items)[i].filepath.Reset();
    (*plan_only.items)[i].size = kMixed[i].trim;
  }
  api::GangResult expected = full;
  for (api::GangLayout& layout : *expected.layouts) layout.sheets.Reset();
  EXPECT_EQ(api::EncodeJson(Ganged(plan_only)), api::EncodeJson(expected));
  EXPECT_FALSE(fs::exists(dir_ / "plan"));
}

// The planner must handle a billion copies. With 1 % overs the many card may make between
// 1,000,000,000 and 1,010,000,000 copies, and the total sheets must not fall below the area bound.
TEST_F(GangHttp, BillionCopiesPlanAsAThousandDo) {
  api::GangRequest request{.outputDirBase = dir_ / "out", .sheetSize = kSheet};
  request.planOnly = true;
  const std::vector<TestItem> items = {
      {.id = "many", .trim = {85, 55}, .quantity = 1'000'000'000, .max_overs = 1},
      {.id = "few", .trim = {148, 105}, .quantity = 1000}};
  auto& planned = request.items.emplace();
  for (const TestItem& item : items) {
    api::GangItem gang_item{.id = item.id, .size = item.trim, .quantity = item.quantity};
    if (item.max_overs) gang_item.maxOvers = *item.max_overs;
    planned.push_back(gang_item);
  }
  const api::GangResult result = Ganged(request);
  EXPECT_EQ(CountProblems(result, items, 50), std::vector<std::string>{});
  EXPECT_GE(result.totalSheets, result.areaBound);
}

TEST_F(GangHttp, BadItemsAreRefusedByNameBeforeAnyFileIsWritten) {
  const TestItem card{.id = "card", .trim = {85, 55}, .quantity = 100, .back = true};
  const TestItem front{.id = "front", .trim = {85, 55}, .quantity = 100};
  const std::string two_pages = dir_.Write("two.pdf", ItemPdf(card, kBleed, 2));
  const std::string three_pages = dir_.Write("three.pdf", ItemPdf(card, kBleed, 3));
  const std::string one_page = dir_.Write("one.pdf", ItemPdf(front, kBleed, 1));
  // At 400 x 300 mm, the big item is wider than the room's 292 mm whichever way it is turned.
  const std::string big =
      dir_.Write("big.pdf", ItemPdf({.id = "big", .trim = {400, 300}}, kBleed, 1));
  testing::TestPdf mixed_sizes;
  // Points, with no TrimBox, so each page's trim is its full size. 240 pt is about 84.7 mm and 160
  // pt about 56.4 mm, the numbers in the expected message.
  mixed_sizes.pages = {{.width = 240, .height = 160}, {.width = 160, .height = 240}};
  const std::string turned_back = dir_.Write("turned.pdf", testing::Serialise(mixed_sizes));
  const std::string not_pdf = dir_.Write("not.pdf", "hello");
  // qpdf encrypts the one-page file with a user password and a 256-bit key.
  const std::string locked = dir_ / "locked.pdf";
  ASSERT_TRUE(
      RunCommand(fmt::format("qpdf --encrypt user owner 256 -- '{}' '{}'", one_page, locked))
          .Succeeded());

  struct Case {
    const char* name;
    std::vector<api::GangItem> items;
    const char* duplex;
    int status;
    std::string message;
  };
  // The prefix of errors found while decoding the request, answered with status 400.
  const std::string decode = "operation Gang: decode request: validate: invalid: items (invalid: ";
  const auto item = [](const char* id, const std::string& path,
                       std::optional<api::Size> size = std::nullopt) {
    api::GangItem out{.id = id, .filepath = path, .quantity = 100};
    if (size) out.size = *size;
    return out;
  };
  // Cases found while decoding the request get 400. Those found only after reading the PDFs or
  // planning get 500.
  const Case cases[] = {
      {"duplicate ids",
       {item("card", two_pages), item("card", two_pages)},
       "long",
       400,
       decode + "[1] (invalid: id (\"card\" is also the id of [0])))"},
      {"no copies",
       {api::GangItem{.id = "card", .filepath = two_pages, .quantity = 0}},
       "long",
       400,
       decode + "[0] (invalid: quantity (int: value 0 less than 1)))"},
      {"three pages",
       {item("card", two_pages), item("three", three_pages)},
       "long",
       500,
       "validation: invalid: items (invalid: [1] (invalid: filepath (\"three\": 3 pages; an item "
       "has a front and at most a back)))"},
      {"a back without duplex",
       {item("front", one_page), item("card", two_pages)},
       "none",
       500,
       "validation: invalid: items (invalid: [1] (invalid: filepath (\"card\": a front and a back "
       "need duplex long or short, not none)))"},
      {"a back of another size",
       {item("turned", turned_back)},
       "short",
       500,
       "validation: invalid: items (invalid: [0] (invalid: filepath (\"turned\": the back's trim "
       "56.4x84.7 differs from the front's 84.7x56.4)))"},
      {"a size the PDF does not have",
       {item("card", two_pages, api::Size{90, 50})},
       "long",
       500,
       "validation: invalid: items (invalid: [0] (invalid: size (\"card\": 90.0x50.0 differs "
       "from the PDF's trim 85.0x55.0 by more than 0.1 mm)))"},
      {"not a PDF",
       {item("front", one_page), item("junk", not_pdf)},
       "none",
       500,
       "pdf info: items[1] \"junk\": not a pdf file: vexlor: no header version available"},
      {"encrypted",
       {item("locked", locked)},
       "none",
       500,
       "pdf info: items[0] \"locked\": vexlor: password required to open encrypted file"},
      {"larger than the sheet's room",
       {item("front", one_page), item("big", big)},
       "none",
       500,
       "validation: item \"big\": trim 400.0x300.0mm does not fit the space for trims "
       "292.0x406.0mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own output folder, named by its index, so the check that no folder was
    // created can't be spoiled by another case.
    const std::string out = dir_ / fmt::format("out-{}", &c - cases);
    api::GangRequest request{.outputDirBase = out, .sheetSize = kSheet, .items = c.items};
    request.duplex = api::DuplexAxis(c.duplex);
    request.prepress = MixedPrepress();
    const HttpReply reply = Gang(request);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    if (c.status == 400) {
      // A 400 answer's body is compared whole, with its error_message key.
      EXPECT_EQ(reply.body, R"({"error_message":)" + api::EncodeJson(c.message) + "}");
    } else {
      EXPECT_EQ(Failed(reply).message, c.message);
    }
    // Even refused requests that got as far as reading PDFs must create no output folder.
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
}  // namespace imposer::imposer_test

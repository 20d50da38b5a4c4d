// Plans with prepress settings: the source measured by its trim, the side laid
// out with gaps and bleed, creep per sheet, the sheet the marks need, and the
// file names the settings change.
#include "server/imposer/prepress_plan.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "server/imposer/prepress/sheet_fit.hpp"
#include "server/imposer/utils/digests/md5.hpp"
#include "server/imposer/validate.hpp"
#include "testing/base/corpus.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/server/plans.hpp"

namespace imposer {
namespace {

using testing::PlanOf;
using testing::Request;
using testing::ResultOf;
using testing::TempDir;
using testing::WriteSource;

// The worked example's request: A4 pages given their size on the page, 4-up
// booklet bound at the side, duplex none, on a 450 x 640 sheet.
api::ImposeRequest WorkedRequest(const std::string& source) {
  api::ImposeRequest request = Request(source, 4, {210, 297}, "side");
  // 450 x 640 holds both the plain 420 x 594 side and the 426 x 606 side that 3 mm of bleed makes.
  request.imposition.sheetSize = {450, 640};
  // A doc-on-page size equal to the page size means each trim is placed as the page, not fitted.
  request.imposition.docOnPageSize = api::Size{210, 297};
  request.imposition.duplex.value = "none";
  return request;
}

// The worked example with 3 mm of bleed on a sheet the grown side fills exactly.
api::ImposeRequest FilledSheetRequest(const std::string& source) {
  api::ImposeRequest request = WorkedRequest(source);
  // 426 x 606 is exactly the side with 3 mm bleed. Across it is 2 × 210 + 6. Down it is 2 × 297 +
  // 6 + 6, because the cut between the rows opens by twice the bleed.
  request.imposition.sheetSize = {426, 606};
  request.imposition.prepress = api::Prepress{.bleed = 3.0};
  return request;
}

// The text after the last slash. With no slash, rfind gives npos and npos + 1 wraps to 0, keeping
// the whole string.
std::string Name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(PrepressNames, SettingsEnterTheTextsOfTheFilesTheyChange) {
  TempDir dir;
  api::ImposeRequest request = WorkedRequest(WriteSource(dir, {210, 297}));
  api::Prepress& prepress = request.imposition.prepress.value;
  request.imposition.prepress.set = true;
  prepress.bleed = 3.0;
  prepress.creep = 1.0;
  prepress.marks = api::PrepressMarks{.crop = true};
  auto result = ResultOf(request);
  ASSERT_TRUE(result) << result.error().text();

  // Each file name is the MD5 hex digest of a settings text, spelled out here in full. The pages
  // text holds the page size twice, the binding and the bleed 3, but not creep or marks.
  const std::string pages = utils::Md5Hex("{{210 297} {210 297} side false {{3} true}}").value();
  // 4-up bound at the long edge: a fold between the columns, a cut between
  // the rows, so 6 mm more across and 12 mm more down.
  const std::string imposed =
      utils::Md5Hex("{" + pages + " 4  booklet side {426 606} {{1} true}}").value();
  // Each text starts with the previous file's digest. The imposed text adds 426 x 606 and the
  // creep 1; the sheets text adds the sheet and the mark flags, crop first.
  const std::string sheets =
      utils::Md5Hex("{" + imposed + " {450 640} [] {{true false false false} true}}").value();
  EXPECT_EQ(Name(result->pages.filepath), "pages-" + pages + ".pdf");
  EXPECT_EQ(Name(result->imposed.filepath), "imposed-" + imposed + ".pdf");
  EXPECT_EQ(Name(result->sheets.filepath), "sheets-" + sheets + ".pdf");
}

TEST(PrepressNames, EachSettingRenamesExactlyItsFilesAndTheOnesAfter) {
  TempDir dir;
  const std::string source = WriteSource(dir, {210, 297});
  api::ImposeRequest base = WorkedRequest(source);
  // An empty Prepress makes the baseline a prepress plan with every default, so each case below
  // differs from it by one setting.
  base.imposition.prepress = api::Prepress{};
  auto base_result = ResultOf(base);
  ASSERT_TRUE(base_result);

  struct Case {
    const char* name;
    void (*change)(api::Imposition&);
    bool pages, imposed, sheets;  // renamed
  };
  // Each case lists which of the three files it expects renamed. Because each digest text begins
  // with the one before, a setting renames its own file and every file after it.
  const Case cases[] = {
      {"prepress left out", [](api::Imposition& i) { i.prepress.Reset(); }, true, true, true},
      {"bleed", [](api::Imposition& i) { i.prepress.value.bleed = 3.0; }, true, true, true},
      {"bleed given as its default", [](api::Imposition& i) { i.prepress.value.bleed = 0.0; },
       false, false, false},
      {"creep", [](api::Imposition& i) { i.prepress.value.creep = 1.0; }, false, true, true},
      {"crop marks",
       [](api::Imposition& i) { i.prepress.value.marks = api::PrepressMarks{.crop = true}; }, false,
       false, true},
      {"fold marks",
       [](api::Imposition& i) { i.prepress.value.marks = api::PrepressMarks{.fold = true}; }, false,
       false, true},
      {"registration marks",
       [](api::Imposition& i) {
         // Registration marks, like every other mark here, are expected to rename only the sheets
         // file.
         i.prepress.value.marks = api::PrepressMarks{.registration = true};
       },
       false, false, true},
      {"slug",
       [](api::Imposition& i) { i.prepress.value.marks = api::PrepressMarks{.slug = true}; }, false,
       false, true},
      {"every mark off",
       [](api::Imposition& i) {
         // Marks given but all false are expected to name the same files as the baseline.
         i.prepress.value.marks = api::PrepressMarks{.crop = false, .slug = false};
       },
       false, false, false},
  };
  // Each case starts from a fresh copy of the baseline, so changes never pile up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    api::ImposeRequest request = base;
    c.change(request.imposition);
    auto result = ResultOf(request);
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(result->pages.filepath != base_result->pages.filepath, c.pages);
    EXPECT_EQ(result->imposed.filepath != base_result->imposed.filepath, c.imposed);
    EXPECT_EQ(result->sheets.filepath != base_result->sheets.filepath, c.sheets);
  }
}

TEST(PrepressNames, TheSlugNamesTheSourceInTheSheetsText) {
  TempDir dir;
  // The same bytes under two names.
  const std::string first = WriteSource(dir, {210, 297});
  // The copy goes in the same directory as the first source, so the two paths differ only in base
  // name.
  const std::string second = first.substr(0, first.rfind('/')) + "/second.pdf";
  // By default copy_file throws if the target already exists, so second.pdf must be a new name in
  // this directory.
  std::filesystem::copy_file(first, second);
  struct Case {
    const char* name;
    std::string path;
    api::PrepressMarks marks;
    std::string sheets_text;  // after the imposed digest and the sheet
  };
  // Crop marks give the same sheets text for both paths. The slug puts the source's base name into
  // the text, so only the slug cases change with the name.
  const Case cases[] = {
      {"crop marks", first, {.crop = true}, "[] {{true false false false} true}}"},
      {"crop marks, another name", second, {.crop = true}, "[] {{true false false false} true}}"},
      {"slug", first, {.slug = true}, "[] {{false false false true source.pdf} true}}"},
      {"slug, another name",
       second,
       {.slug = true},
       "[] {{false false false true second.pdf} true}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    api::ImposeRequest request = WorkedRequest(c.path);
    request.imposition.prepress = api::Prepress{.marks = c.marks};
    auto result = ResultOf(request);
    ASSERT_TRUE(result) << result.error().text();
    // An imposed name is "imposed-" (8 characters) followed by a 32-character MD5 hex digest. The
    // digest is cut out to rebuild the sheets text.
    const std::string imposed = Name(result->imposed.filepath).substr(8, 32);
    EXPECT_EQ(
        Name(result->sheets.filepath),
        "sheets-" + utils::Md5Hex("{" + imposed + " {450 640} " + c.sheets_text).value() + ".pdf");
  }
}

TEST(PrepressNames, SheetsWithMarksAreNeverTheImposedFile) {
  TempDir dir;
  // With no marks and a sheet the side fills exactly, the sheets file is expected to be the
  // imposed file itself.
  api::ImposeRequest request = FilledSheetRequest(WriteSource(dir, {210, 297}));
  auto plain = ResultOf(request);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->sheets.filepath, plain->imposed.filepath);

  request.imposition.prepress.value.marks = api::PrepressMarks{.crop = true};
  auto marked = ResultOf(request);
  ASSERT_TRUE(marked);
  EXPECT_NE(marked->sheets.filepath, marked->imposed.filepath);
}

TEST(PrepressPlan, SidesGrowPagesGetTheirBleedAndTheSourceIsNeverCopied) {
  TempDir dir;
  api::ImposeRequest request = WorkedRequest(WriteSource(dir, {210, 297}));
  // 3 mm of bleed on 4-up A4 grows each page to 216 x 303 and the side to 426 x 606.
  request.imposition.prepress = api::Prepress{.bleed = 3.0};
  auto plan = PlanOf(request);
  ASSERT_TRUE(plan) << plan.error().text();
  ASSERT_TRUE(plan->prepress);
  EXPECT_EQ(plan->pages.size, (api::Size{216, 303}));
  EXPECT_EQ(plan->imposed.size, (api::Size{426, 606}));
  EXPECT_EQ(ImposeResultOf(*plan).imposed.size, (api::Size{426, 606}));
  EXPECT_EQ(plan->sheets.size, (api::Size{450, 640}));
  // The side is laid out in points; converted back, it matches the millimetre size to within 1e-9.
  EXPECT_NEAR(vexlor::PointsToMm(plan->prepress->side.size.width), 426, 1e-9);
  EXPECT_NEAR(vexlor::PointsToMm(plan->prepress->side.size.height), 606, 1e-9);
  EXPECT_EQ(plan->prepress->side.cells.size(), 4u);
  EXPECT_NE(plan->pages_from, PagesFrom::kSource) << "pages placed by their trim are always made";
  // No creep is given, so spines and creep shifts stay empty.
  EXPECT_TRUE(plan->prepress->spines.empty());
  EXPECT_TRUE(plan->prepress->creep_shifts.empty());
  // With no marks, the sheet the marks need is just the side.
  EXPECT_EQ(plan->prepress->marks_fit.need, plan->prepress->side.size);

  // Assigning {} leaves the plan without bleed. The side is then the plain 2 × 210 by 2 × 297
  // grid, and pages come from the source.
  request.imposition.prepress = {};
  auto without = PlanOf(request);
  ASSERT_TRUE(without);
  EXPECT_EQ(without->pages_from, PagesFrom::kSource);
  EXPECT_EQ(without->imposed.size, (api::Size{420, 594}));
}

TEST(PrepressPlan, CreepShiftsEverySheetTowardsItsSpine) {
  TempDir dir;
  // 32 pages 4-up: four nested sheets.
  api::ImposeRequest request = WorkedRequest(WriteSource(dir, {210, 297}, 32));
  request.imposition.prepress = api::Prepress{.creep = 1.5};
  auto plan = PlanOf(request);
  ASSERT_TRUE(plan) << plan.error().text();
  const std::vector<double>& shifts = plan->prepress->creep_shifts;
  ASSERT_EQ(shifts.size(), 4u);
  // Creep 1.5 over 4 sheets gives 0, 0.5, 1 and 1.5 mm, outermost sheet first.
  for (int s = 0; s < 4; ++s) EXPECT_NEAR(vexlor::PointsToMm(shifts[s]), 0.5 * s, 1e-9) << s;
  // Columns pair into spreads: the left cell's spine is on its right.
  EXPECT_EQ(plan->prepress->spines, (std::vector<prepress::CellSide>{
                                        prepress::CellSide::kRight, prepress::CellSide::kLeft,
                                        prepress::CellSide::kRight, prepress::CellSide::kLeft}));
}

TEST(PrepressPlan, MarksNeedASheetLargerThanTheSide) {
  TempDir dir;
  // A 426 x 606 sheet, exactly the 3 mm-bleed side.
  api::ImposeRequest request = FilledSheetRequest(WriteSource(dir, {210, 297}));
  auto unmarked = PlanOf(request);
  ASSERT_TRUE(unmarked);
  EXPECT_TRUE(Validate(*unmarked)) << "the grown side fits exactly";

  request.imposition.prepress.value.marks = api::PrepressMarks{.crop = true};
  auto marked = PlanOf(request);
  ASSERT_TRUE(marked);
  // Crop marks need room beyond the side on both axes. A sheet with none to spare is refused, and
  // the message is checked only at its two ends.
  const vexlor::Dim need = marked->prepress->marks_fit.need;
  EXPECT_GT(need.width, marked->prepress->side.size.width);
  EXPECT_GT(need.height, marked->prepress->side.size.height);
  auto refused = Validate(*marked);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().text().starts_with("imposed area with marks must fit on the sheet. "))
      << refused.error().text();
  EXPECT_TRUE(refused.error().text().ends_with(", sheet:426.0x606.0mm, no room for the crop marks"))
      << refused.error().text();

  // A slug alone needs room below the side.
  request.imposition.prepress.value.marks = api::PrepressMarks{.slug = true};
  auto slugged = PlanOf(request);
  ASSERT_TRUE(slugged);
  // Only the height is checked: the slug's room is below the side.
  EXPECT_GT(slugged->prepress->marks_fit.need.height, slugged->prepress->side.size.height);
}

TEST(PrepressPlan, AnA5BookletTakesEveryMarkOnSra3) {
  TempDir dir;
  // A5 pages 4-up with 16 pages on SRA3, 320 x 450. The side with 3 mm bleed is 302 x 432, leaving
  // 18 mm each way.
  api::ImposeRequest request = Request(WriteSource(dir, {148, 210}, 16), 4, {148, 210}, "side");
  request.imposition.sheetSize = {320, 450};
  // Every one of the 16 on/off combinations of the four marks, one bit per mark.
  for (int bits = 0; bits < 16; ++bits) {
    SCOPED_TRACE(bits);
    request.imposition.prepress =
        api::Prepress{.bleed = 3.0,
                      .marks = api::PrepressMarks{.crop = (bits & 1) != 0,
                                                  .fold = (bits & 2) != 0,
                                                  .registration = (bits & 4) != 0,
                                                  .slug = (bits & 8) != 0}};
    auto plan = PlanOf(request);
    ASSERT_TRUE(plan) << plan.error().text();
    auto valid = Validate(*plan);
    EXPECT_TRUE(valid) << valid.error().text();
  }
  // A sheet with too little room for the crop marks is refused, naming them.
  request.imposition.sheetSize = {312, 442};
  request.imposition.prepress.value.marks = api::PrepressMarks{.crop = true, .slug = true};
  auto plan = PlanOf(request);
  ASSERT_TRUE(plan) << plan.error().text();
  auto refused = Validate(*plan);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().text().ends_with(", sheet:312.0x442.0mm, no room for the crop marks"))
      << refused.error().text();
}

// Work-and-turn and work-and-tumble: the marks go around front and back
// together, centred on the sheet, with one slug a sheet page naming the
// sheet work; a sheet holding either side alone no longer suffices.
TEST(PrepressPlan, PairedSidesAreMarkedAsOneAreaWithOneSlugAPage) {
  TempDir dir;
  const std::string source = WriteSource(dir, {210, 297});
  // Each sheet work is run with its own duplex axis and the work name its slug prints.
  for (const auto& [work, duplex, slug] :
       {std::tuple{"workAndTurn", "long", "work-and-turn"},
        std::tuple{"workAndTumble", "short", "work-and-tumble"}}) {
    SCOPED_TRACE(work);
    api::ImposeRequest request = FilledSheetRequest(source);
    request.imposition.duplex.value = duplex;
    request.imposition.prepress.value.marks = api::PrepressMarks{.crop = true, .slug = true};
    // A sheet large enough for either pair with its marks around it.
    request.imposition.sheetSize = {1200, 1400};
    request.imposition.sheetWork = api::SheetWork(work);
    auto plan = PlanOf(request);
    ASSERT_TRUE(plan) << plan.error().text();
    ASSERT_TRUE(Validate(*plan));
    const PrepressPlan& prepress = *plan->prepress;
    const vexlor::Dim side = prepress.side.size;
    const bool across = std::string_view(work) == "workAndTurn";
    // Work-and-turn doubles the width and work-and-tumble the height. Example: 426 x 606 becomes
    // 852 x 606 or 426 x 1212 mm.
    EXPECT_EQ(prepress.marked.size.width, across ? 2 * side.width : side.width);
    EXPECT_EQ(prepress.marked.size.height, across ? side.height : 2 * side.height);
    const vexlor::Dim sheet = utils::ToPoints(request.imposition.sheetSize);
    // The pair is centred, so its origin is half the spare sheet on each axis.
    EXPECT_NEAR(prepress.side_origin.x, (sheet.width - prepress.marked.size.width) / 2, 1e-9);
    EXPECT_NEAR(prepress.side_origin.y, (sheet.height - prepress.marked.size.height) / 2, 1e-9);
    // 8 pages 4-up: two sides, one sheet page.
    EXPECT_EQ(plan->sheets.page_count, 1);
    ASSERT_EQ(prepress.slug_details.size(), 1u);
    EXPECT_EQ(prepress.slug_details[0].text,
              fmt::format(" | sheet 1 of 1 | {} | 4-up booklet side", slug));
    // The marks go around the pair: the sheet they need is wider (or higher)
    // than the pair by the marks alone.
    EXPECT_TRUE(prepress.marks_fit.misfit.empty()) << prepress.marks_fit.misfit;
    EXPECT_GT(prepress.marks_fit.need.width, prepress.marked.size.width);
    EXPECT_GT(prepress.marks_fit.need.height, prepress.marked.size.height);
    EXPECT_LT(prepress.marks_fit.need.width, prepress.marked.size.width + vexlor::MmToPoints(40));
    EXPECT_LT(prepress.marks_fit.need.height, prepress.marked.size.height + vexlor::MmToPoints(40));

    // A sheet holding the pair but not its marks.
    request.imposition.sheetSize = utils::ToMm(prepress.marked.size);
    auto tight = PlanOf(request);
    ASSERT_TRUE(tight);
    auto refused = Validate(*tight);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(
        refused.error().text().starts_with("imposed area with marks must fit on the sheet. "))
        << refused.error().text();
  }
}

// Pages of `media` points with the page dictionary entries `boxes`, written
// under a name of their own.
std::string BoxedSource(const TempDir& dir, vexlor::Dim media, const std::string& boxes,
                        int rotate = 0) {
  // A counter shared by every call gives each source its own file name, boxed-1.pdf, boxed-2.pdf
  // and so on, so sources made in one run never overwrite each other.
  static int made = 0;
  testing::TestPdf pdf;
  // Four identical pages, each with the same media size, rotation and extra dictionary entries.
  for (int i = 0; i < 4; ++i)
    pdf.pages.push_back(
        {.width = media.width, .height = media.height, .rotate = rotate, .extra = boxes});
  return dir.Write(fmt::format("boxed-{}.pdf", ++made), testing::Serialise(pdf));
}

TEST(PrepressPlan, PlanningMeasuresTheSourceByItsTrim) {
  TempDir dir;
  // An A5 trim with 3 mm of bleed all round, on a media box holding the bleed.
  const double mm3 = vexlor::MmToPoints(3);
  const vexlor::Dim a5{vexlor::MmToPoints(148), vexlor::MmToPoints(210)};
  const vexlor::Dim bled{a5.width + 2 * mm3, a5.height + 2 * mm3};
  // Both the trim box and the crop box are inset by the bleed, so either one outlines the A5 page
  // inside the bled media box.
  const std::string trim =
      fmt::format("/TrimBox [{} {} {} {}]", mm3, mm3, mm3 + a5.width, mm3 + a5.height);
  const std::string crop =
      fmt::format("/CropBox [{} {} {} {}]", mm3, mm3, mm3 + a5.width, mm3 + a5.height);
  struct Case {
    const char* name;
    std::string source;
    api::Size want_trim;
    api::Size want_page;
  };
  // With only a crop box, the trim is read from it. With neither box, it is the 154 x 216 mm media
  // box, fitted down onto the A5 page. A /Rotate of 90 swaps width and height of both trim and
  // page.
  const Case cases[] = {
      {"trim box", BoxedSource(dir, bled, trim), {148, 210}, {148, 210}},
      {"crop box only", BoxedSource(dir, bled, crop), {148, 210}, {148, 210}},
      {"no box but the media box", BoxedSource(dir, bled, ""), {154, 216}, {148, 210}},
      {"a quarter turn turns the page", BoxedSource(dir, bled, trim, 90), {210, 148}, {210, 148}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    api::ImposeRequest request = Request(c.source, 4, {148, 210}, "side");
    // fitMaxPageSize fits the trim onto the page, so a trim of the wrong size would show in
    // doc_on_page.
    request.imposition.resizeMode.value = "fitMaxPageSize";
    request.imposition.prepress = api::Prepress{};
    auto plan = PlanOf(request);
    ASSERT_TRUE(plan) << plan.error().text();
    EXPECT_NEAR(plan->prepress->source_trim.width, c.want_trim.width, 1e-9);
    EXPECT_NEAR(plan->prepress->source_trim.height, c.want_trim.height, 1e-9);
    EXPECT_EQ(plan->page, c.want_page);
    // The trim is fitted onto the page: an A5 trim is the page, whatever its bleed.
    const api::Size fitted =
        DocOnPageSize(api::ResizeMode("fitMaxPageSize"), c.want_trim, c.want_page);
    EXPECT_NEAR(plan->doc_on_page.width, fitted.width, 1e-9);
    EXPECT_NEAR(plan->doc_on_page.height, fitted.height, 1e-9);
  }

  // Without prepress the same source is fitted by its media box, bleed and all.
  api::ImposeRequest request = Request(BoxedSource(dir, bled, trim), 4, {148, 210}, "side");
  request.imposition.resizeMode.value = "fitMaxPageSize";
  auto plain = PlanOf(request);
  ASSERT_TRUE(plain);
  EXPECT_LT(plain->doc_on_page.height, 209);
}

TEST(PrepressPlan, CorpusFileWithEveryBoxIsMeasuredByItsTrim) {
  api::ImposeRequest request =
      Request(testing::CorpusFile("boxes-crop-bleed-trim-art.pdf"), 4, {210, 297}, "side");
  request.imposition.prepress = api::Prepress{};
  auto plan = PlanOf(request);
  ASSERT_TRUE(plan) << plan.error().text();
  // TrimBox [30 60 522 672] of the first, unturned page; the crop box is larger.
  EXPECT_NEAR(plan->prepress->source_trim.width, vexlor::PointsToMm(492), 1e-9);
  EXPECT_NEAR(plan->prepress->source_trim.height, vexlor::PointsToMm(612), 1e-9);
}

}  // namespace
}  // namespace imposer

/*
 * Tests that MakePlan settles the page size, binding and document-on-page size from the catalogue,
 * reports what it changed, and names the pages, imposed and sheets files by digests of the
 * settings behind each one. They also check that the stages a plan feeds keep to it: MakePages,
 * MakeImposed, BuildSheets and GeneratePagesAndImpose. Requests are built by the testing helpers
 * on small sources written into a TempDir, and expected paths sit under the request's base
 * directory followed by the MD5 of the source's bytes. Most tests need only the plan or the result
 * made from it; the stage tests write real files.
 */
#include "server/imposer/plan.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "pdf/vexlor/errors.hpp"
#include "server/api/codec.hpp"
#include "server/imposer/pipeline.hpp"
#include "server/imposer/stage_errors.hpp"
#include "server/imposer/utils/digests/md5.hpp"
#include "server/imposer/utils/files/file_helpers.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/server/plans.hpp"
#include "testing/server/refused_md5.hpp"

namespace imposer {
namespace {

using testing::PlanOf;
using testing::Request;
using testing::ResultOf;
using testing::TempDir;
using testing::WriteSource;

// True when none of the four change fields is set, that is, when the plan kept the imposition the
// request gave.
bool NoChanges(const api::ImposeResultImpositionChanges& c) {
  return !c.pageSize.IsSet() && !c.binding.IsSet() && !c.docOnPageSize.IsSet() && !c.grid.IsSet();
}

// With the document-on-page size given, the catalogue changes nothing, so the three names depend
// on the request's own settings alone.
TEST(MakePlan, NamesTheFilesByTheDigestsOfTheirSettings) {
  TempDir dir;
  const std::string source = WriteSource(dir, {210, 297});
  api::ImposeRequest request = Request(source, 4, {210, 297}, "side");
  request.imposition.sheetSize = {450, 640};
  request.imposition.docOnPageSize = api::Size{210, 297};
  request.imposition.duplex.value = "none";

  auto result = ResultOf(request);
  ASSERT_TRUE(result) << result.error().text();
  // The files' directory is the request's base, "out/base" here, followed by the hex MD5 of the
  // source file's bytes.
  const std::string out_dir = "out/base/" + utils::Md5Hex(testing::ReadFileBytes(source)).value();
  // These digests are fixed. Any change to the text a file's name is digested from renames the
  // file and breaks these lines.
  EXPECT_EQ(result->pages.filepath, out_dir + "/pages-bc6370a59e84c46e136b9e2016d8cfc2.pdf");
  EXPECT_EQ(result->imposed.filepath, out_dir + "/imposed-8fbec4e14aae846876cb9f22337650e2.pdf");
  EXPECT_EQ(result->sheets.filepath, out_dir + "/sheets-36d8a7ddbd74025c58ab207a30762800.pdf");

  // The written source has eight pages. Four-up, that makes two sides of 2 x 2 cells of 210 x 297,
  // that is 420 x 594. The 450 x 640 sheet differs from that size, so the sheets file is made on
  // its own.
  EXPECT_EQ(result->original.numberPages, 8);
  EXPECT_EQ(result->pages.numberPages, 8);
  EXPECT_EQ(result->pages.size, (api::Size{210, 297}));
  EXPECT_EQ(result->imposed.numberPages, 2);
  EXPECT_EQ(result->imposed.size, (api::Size{420, 594}));
  EXPECT_EQ(result->sheets.numberPages, 2);
  EXPECT_EQ(result->sheets.size, (api::Size{450, 640}));
  // The result comes from a plan only, and MakePlan writes nothing, so no file has a size yet.
  EXPECT_EQ(result->imposed.fileSize, 0);
  EXPECT_TRUE(NoChanges(result->impositionChanges));
  // The slot list has one entry for each source page.
  EXPECT_EQ(result->imposedPageOrderingInfo->size(), 8u);

  // A duplex axis other than "none" ends the imposed text, and so renames the
  // imposed and sheets files but not the pages file.
  for (const char* duplex : {"long", "short"}) {
    api::ImposeRequest other = Request(source, 4, {210, 297}, "side");
    other.imposition.sheetSize = {450, 640};
    other.imposition.docOnPageSize = api::Size{210, 297};
    other.imposition.duplex.value = duplex;
    auto again = ResultOf(other);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pages.filepath, result->pages.filepath);
    // The imposed file's text starts with the pages file's digest and ends with the duplex axis.
    // So only the duplex differs here from the "none" case, whose name is the fixed digest above.
    EXPECT_EQ(again->imposed.filepath,
              out_dir + "/imposed-" +
                  utils::Md5Hex(std::string("{bc6370a59e84c46e136b9e2016d8cfc2 4  booklet side "
                                            "{420 594} ") +
                                duplex + "}")
                      .value() +
                  ".pdf");
    // The sheets file's text begins with the imposed digest, so renaming the imposed file renames
    // the sheets file too.
    EXPECT_NE(again->sheets.filepath, result->sheets.filepath);
  }
}

// The new modes' pages are made as perfect mode's, centred, and share their
// name; the grid joins the imposed file's text only when the request gives it.
TEST(MakePlan, TheGridNamesTheImposedFileOnlyWhenGiven) {
  TempDir dir;
  const api::Size a6{105, 148};
  const std::string source = WriteSource(dir, a6);
  api::ImposeRequest request = Request(source, 4, a6, "side");
  request.imposition.docOnPageSize = a6;
  request.imposition.impositionMode.value = "perfect";
  // Perfect mode serves as the reference for the new mode's pages file and for the pages digest
  // read from it.
  const auto perfect = ResultOf(request);
  ASSERT_TRUE(perfect) << perfect.error().text();
  const std::string out_dir = "out/base/" + utils::Md5Hex(testing::ReadFileBytes(source)).value();
  // The 32 hex characters after "/pages-" are the pages digest, which opens the imposed file's
  // text.
  const std::string pages_digest =
      perfect->pages.filepath.substr(out_dir.size() + std::string("/pages-").size(), 32);

  request.imposition.impositionMode.value = "stepAndRepeat";
  const auto chosen = ResultOf(request);
  ASSERT_TRUE(chosen) << chosen.error().text();
  EXPECT_EQ(chosen->pages.filepath, perfect->pages.filepath);
  // On 1000 x 1400 the turned column (148 x 420) leaves the widest margins.
  EXPECT_EQ(chosen->impositionChanges.grid, api::Opt<api::Grid>(api::Grid{1, 4}));
  // Turned, A6 is 148 x 105, and four rows of it make 148 x 420.
  EXPECT_EQ(chosen->imposed.size, (api::Size{148, 420}));
  EXPECT_EQ(chosen->imposed.numberPages, 8);
  EXPECT_EQ(
      chosen->imposed.filepath,
      out_dir + "/imposed-" +
          utils::Md5Hex("{" + pages_digest + " 4  stepAndRepeat side {148 420} long}").value() +
          ".pdf");

  request.imposition.grid = api::Grid{1, 4};
  const auto given = ResultOf(request);
  ASSERT_TRUE(given) << given.error().text();
  // A grid the request gives is not reported as a change.
  EXPECT_FALSE(given->impositionChanges.grid.IsSet());
  EXPECT_EQ(given->pages.filepath, perfect->pages.filepath);
  // Given, the grid keeps the page upright: 105 x 592.
  EXPECT_EQ(
      given->imposed.filepath,
      out_dir + "/imposed-" +
          utils::Md5Hex("{" + pages_digest + " 4  stepAndRepeat side {105 592} long {{1 4} true}}")
              .value() +
          ".pdf");
}

// Work-and-turn and work-and-tumble pair the sides on the sheet pages: the
// sheet work joins the sheets file's text only, and only when it pairs them,
// so sheetwise, given or not, keeps every name.
TEST(MakePlan, TheSheetWorkNamesTheSheetsFileOnlyWhenItPairsTheSides) {
  TempDir dir;
  const std::string source = WriteSource(dir, {210, 297});
  const std::string out_dir = "out/base/" + utils::Md5Hex(testing::ReadFileBytes(source)).value();
  // Each pairing work is run with the duplex axis it is tested with here: long for work-and-turn,
  // short for work-and-tumble.
  for (const auto& [work, duplex] :
       {std::pair{"workAndTurn", "long"}, std::pair{"workAndTumble", "short"}}) {
    SCOPED_TRACE(work);
    api::ImposeRequest request = Request(source, 4, {210, 297}, "side");
    request.imposition.sheetSize = {900, 1200};
    request.imposition.docOnPageSize = api::Size{210, 297};
    request.imposition.duplex.value = duplex;
    const auto absent = ResultOf(request);
    ASSERT_TRUE(absent) << absent.error().text();
    request.imposition.sheetWork = api::SheetWork::Of("sheetwise");
    const auto sheetwise = ResultOf(request);
    ASSERT_TRUE(sheetwise);
    // Giving sheetwise explicitly must change nothing in the encoded result, names included.
    EXPECT_EQ(api::EncodeJson(*sheetwise), api::EncodeJson(*absent));

    request.imposition.sheetWork = api::SheetWork(work);
    const auto paired = ResultOf(request);
    ASSERT_TRUE(paired) << paired.error().text();
    EXPECT_EQ(paired->pages.filepath, absent->pages.filepath);
    EXPECT_EQ(paired->imposed.filepath, absent->imposed.filepath);
    EXPECT_EQ(paired->imposed.numberPages, 2);
    // Paired, the two sides share one sheet page, so two imposed pages make one sheet page.
    EXPECT_EQ(paired->sheets.numberPages, 1);
    const std::string imposed_digest =
        absent->imposed.filepath.substr(out_dir.size() + std::string("/imposed-").size(), 32);
    EXPECT_EQ(paired->sheets.filepath,
              out_dir + "/sheets-" +
                  utils::Md5Hex("{" + imposed_digest + " {900 1200} [] " + work + "}").value() +
                  ".pdf");
  }
}

TEST(MakePlan, SettlesPageSizeAndBindingFromTheCatalogue) {
  struct Case {
    const char* name;
    api::Size source;
    std::int64_t nup;
    api::Size page;
    const char* binding;
    api::Size want_page;
    const char* want_binding;
    bool page_changed, binding_changed;
  };
  // One case a line: name, source, nup, page, binding, want_page, want_binding,
  // page_changed, binding_changed.
  // clang-format off
  const Case cases[] = {
      {"landscape source turns a portrait page", {297, 210}, 4, {210, 297}, "side", {297, 210}, "side", true, false},
      {"landscape default turns a landscape page", {210, 297}, 10, {297, 210}, "top", {210, 297}, "top", true, false},
      {"portrait page stays for nup 4", {210, 297}, 4, {297, 210}, "side", {297, 210}, "side", false, false},
      {"square-ish never turns", {297, 210}, 6, {210, 297}, "side", {210, 297}, "side", false, false},
      {"long-edge constraint moves top binding to side", {210, 297}, 2, {210, 297}, "top", {210, 297}, "side", false, true},
      {"long-edge constraint met", {210, 297}, 2, {210, 297}, "side", {210, 297}, "side", false, false},
      {"short-edge constraint moves side binding to top", {210, 297}, 10, {210, 297}, "side", {210, 297}, "top", false, true},
      {"short-edge constraint met by a landscape page", {297, 210}, 10, {297, 210}, "side", {297, 210}, "side", false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    api::ImposeRequest request = Request(WriteSource(dir, c.source), c.nup, c.page, c.binding);
    auto plan = PlanOf(request);
    ASSERT_TRUE(plan) << plan.error().text();
    const api::ImposeResultImpositionChanges& changes = ImposeResultOf(*plan).impositionChanges;
    EXPECT_EQ(plan->page, c.want_page);
    EXPECT_EQ(plan->binding.value, c.want_binding);
    EXPECT_EQ(changes.pageSize.IsSet(), c.page_changed);
    if (c.page_changed) {
      EXPECT_EQ(changes.pageSize.value, c.want_page);
    }
    EXPECT_EQ(changes.binding.IsSet(), c.binding_changed);
    if (c.binding_changed) {
      EXPECT_EQ(changes.binding.value.value, c.want_binding);
    }
    // The document-on-page size is recomputed, and reported, exactly when the page or the binding
    // changed.
    EXPECT_EQ(changes.docOnPageSize.IsSet(), c.page_changed || c.binding_changed);
    if (changes.docOnPageSize.IsSet()) {
      EXPECT_EQ(changes.docOnPageSize.value, plan->doc_on_page);
    }
    // Without prepress, the pages file's pages have the settled page size.
    EXPECT_EQ(plan->pages.size, c.want_page);
  }
}

// Nup 2 would move a top binding to the side, as the table above shows. Giving the
// document-on-page size skips the catalogue, so "top" stays.
TEST(MakePlan, ARequestWithItsOwnDocOnPageSizeKeepsItsSettings) {
  TempDir dir;
  api::ImposeRequest request = Request(WriteSource(dir, {210, 297}), 2, {210, 297}, "top");
  request.imposition.docOnPageSize = api::Size{100, 200};
  auto plan = PlanOf(request);
  ASSERT_TRUE(plan) << plan.error().text();
  EXPECT_EQ(plan->binding.value, "top");
  EXPECT_EQ(plan->doc_on_page, (api::Size{100, 200}));
  EXPECT_TRUE(NoChanges(plan->changes));
}

TEST(MakePlan, SheetsAreTheImposedFileWhenSizesMatchWithoutOverlays) {
  TempDir dir;
  const std::string source = WriteSource(dir, {210, 297});
  api::ImposeRequest request = Request(source, 4, {210, 297}, "side");
  // The sheet is 0.3 mm wider than the 420 x 594 side, yet it still counts as that size. The
  // sheets file is then the imposed file, while the result still reports the sheet size the
  // request gave.
  request.imposition.sheetSize = {420.3, 594};
  auto plain = ResultOf(request);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->sheets.filepath, plain->imposed.filepath);
  EXPECT_EQ(plain->sheets.size, (api::Size{420.3, 594}));

  // An overlay needs drawing, so the sheets get a file of their own, and the imposed name stays
  // the same.
  request.imposition.overlays = std::vector<api::Overlay>{{.svg = "<g/>"}};
  request.imposition.overlays->front().kind.value = "centerMarks";
  auto overlaid = ResultOf(request);
  ASSERT_TRUE(overlaid);
  EXPECT_NE(overlaid->sheets.filepath, overlaid->imposed.filepath);
  EXPECT_NE(overlaid->sheets.filepath.find("/sheets-"), std::string::npos);
  EXPECT_EQ(overlaid->imposed.filepath, plain->imposed.filepath);
}

TEST(GeneratePagesAndImpose, ASourceThatCannotBeReadFailsBehindPdfInfo) {
  TempDir dir;
  // A missing file and an empty file both fail behind ErrPdfInfo. The empty one also keeps the
  // reader's ErrFileIsEmpty in its chain.
  api::ImposeRequest missing = Request(dir / "missing.pdf", 4, {210, 297}, "side");
  auto unread = GeneratePagesAndImpose(missing);
  ASSERT_FALSE(unread);
  EXPECT_TRUE(base::Is(unread.error(), ErrPdfInfo()));
  EXPECT_TRUE(unread.error().text().starts_with("pdf info: ")) << unread.error().text();

  api::ImposeRequest empty = Request(dir.Write("empty.pdf", ""), 4, {210, 297}, "side");
  auto none = GeneratePagesAndImpose(empty);
  ASSERT_FALSE(none);
  EXPECT_TRUE(base::Is(none.error(), ErrPdfInfo()));
  EXPECT_TRUE(base::Is(none.error(), vexlor::ErrFileIsEmpty()));
}

// OpenSSL refusing MD5, as a FIPS configuration does: the source's digest
// fails with OpenSSL's reason behind "pdf info", and nothing is made; once
// MD5 is allowed again the same request imposes.
TEST(GeneratePagesAndImpose, ARefusedDigestFailsWithOpenSslsReason) {
  TempDir dir;
  api::ImposeRequest request = Request(WriteSource(dir, {210, 297}), 4, {210, 297}, "side");
  request.outputDirBase = dir / "out";
  {
    // MD5 is refused only while this object is in scope. The failure comes before any output
    // directory is made.
    const testing::RefusedMd5 refused;
    auto failed = GeneratePagesAndImpose(request);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(base::Is(failed.error(), ErrPdfInfo()));
    EXPECT_TRUE(failed.error().text().starts_with("pdf info: md5: start: error:"))
        << failed.error().text();
    EXPECT_NE(failed.error().text().find(testing::kUnsupported), std::string::npos)
        << failed.error().text();
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  }
  // Out of that scope, the same request succeeds.
  auto made = GeneratePagesAndImpose(request);
  ASSERT_TRUE(made) << made.error().text();
}

TEST(MakePlan, AnImpositionOutsideTheCatalogueFailsWithTheCataloguesError) {
  TempDir dir;
  // No catalogue entry exists for nup 3. The error is the catalogue's own and is not wrapped as a
  // pdf info failure.
  auto failed = PlanOf(Request(WriteSource(dir, {297, 210}), 3, {210, 297}, "side"));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(), "info for nup=3 not found");
  EXPECT_FALSE(base::Is(failed.error(), ErrPdfInfo()));
}

TEST(DocOnPageSize, FitsOrKeepsTheSourceSize) {
  struct Case {
    const char* mode;
    api::Size doc;
    api::Size want;
  };
  // On a 210 x 297 page: usePdfSize keeps 148 x 210 and shrinks 297 x 420 to a width of 210, which
  // gives a height of about 296.97. fitMaxPageSize grows 148 x 210 to a height of 297, which gives
  // a width of about 209.31. It keeps 210.1 x 297.1 because that is within 0.1 % of the page.
  const Case cases[] = {
      {"usePdfSize", {148, 210}, {148, 210}},
      {"usePdfSize", {297, 420}, {210, 420 * (210.0 / 297)}},
      {"fitMaxPageSize", {148, 210}, {148 * (297.0 / 210), 297}},
      {"fitMaxPageSize", {210.1, 297.1}, {210.1, 297.1}},  // equal within 0.1 %
  };
  for (const Case& c : cases) {
    const api::Size got = DocOnPageSize(api::ResizeMode(c.mode), c.doc, {210, 297});
    EXPECT_DOUBLE_EQ(got.width, c.want.width) << c.mode << " " << c.doc.width;
    EXPECT_DOUBLE_EQ(got.height, c.want.height) << c.mode << " " << c.doc.width;
  }
}

// A request opens its source once and reads that file to the end: a file
// renamed into its place after planning does not reach the pages file, which
// is the file planning digested; the same file rewritten meanwhile fails the
// stage, with nothing left at the pages file's name, rather than giving files
// of one version under the digest of another.
TEST(SourceReadOnce, ThePagesFileIsTheSourceAsPlanningReadIt) {
  // The source is changed in two ways between planning and writing: rewritten in place, or
  // replaced by a file renamed over it.
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "rewritten in place" : "renamed into place");
    TempDir dir;
    const std::string source_path = WriteSource(dir, {210, 297});
    const std::string planned_bytes = testing::ReadFileBytes(source_path);
    api::ImposeRequest request = Request(source_path, 4, {210, 297}, "side");
    request.outputDirBase = dir / "out";
    request.overwrite = true;
    // The source is opened once here, and this document is what the stages are handed.
    auto source = utils::ReadPdf(source_path);
    ASSERT_TRUE(source) << source.error().text();
    auto plan = MakePlan(request, *source);
    ASSERT_TRUE(plan) << plan.error().text();
    // With kSource the pages file is the source's bytes, so the test can compare them directly.
    ASSERT_EQ(plan->pages_from, PagesFrom::kSource);

    testing::TestPdf other;
    other.pages.push_back({.width = 420, .height = 595});
    if (in_place) {
      dir.Write("source.pdf", testing::Serialise(other));
    } else {
      std::filesystem::rename(dir.Write("other.pdf", testing::Serialise(other)), source_path);
    }
    // MakePages gets the document opened before the change, not the path.
    auto made = MakePages(*plan, std::move(*source));
    ASSERT_TRUE(made) << made.error().text();
    EXPECT_TRUE(made->doc.has_value());  // handed on to the next stage
    // The bytes are read and written only at Finish. A rewrite is caught there, and no file is
    // left at the pages path.
    auto written = made->Finish();
    if (in_place) {
      ASSERT_FALSE(written);
      EXPECT_EQ(written.error().text(),
                "read " + source_path + ": the file changed while it was read");
      EXPECT_FALSE(std::filesystem::exists(plan->pages.path));
      continue;
    }
    ASSERT_TRUE(written) << written.error().text();
    // Replaced by a rename, the opened file still gives the bytes planning digested.
    EXPECT_EQ(testing::ReadFileBytes(plan->pages.path), planned_bytes);
  }
}

// Sheets that are the imposed file are written once, by the imposed stage:
// asked to overwrite, the sheets stage builds nothing to write again, where a
// sheets file of its own is built.
TEST(BuildSheets, SheetsThatAreTheImposedFileAreNotBuiltAgain) {
  TempDir dir;
  const std::string source_path = WriteSource(dir, {210, 297});
  api::ImposeRequest request = Request(source_path, 4, {210, 297}, "side");
  request.outputDirBase = dir / "out";
  request.overwrite = true;
  // A 420 x 594 sheet matches the 2 x 2 side and shares the imposed file; a 450 x 640 sheet does
  // not.
  for (const api::Size sheet : {api::Size{420, 594}, api::Size{450, 640}}) {
    SCOPED_TRACE(sheet.String());
    request.imposition.sheetSize = sheet;
    auto source = utils::ReadPdf(source_path);
    ASSERT_TRUE(source) << source.error().text();
    auto plan = MakePlan(request, *source);
    ASSERT_TRUE(plan) << plan.error().text();
    const bool same_file = plan->sheets.path == plan->imposed.path;
    EXPECT_EQ(same_file, (sheet == api::Size{420, 594}));
    EXPECT_EQ(same_file, plan->sheets_from == SheetsFrom::kImposedFile);

    auto pages = MakePages(*plan, std::move(*source));
    ASSERT_TRUE(pages) << pages.error().text();
    auto imposed = MakeImposed(*plan, std::move(pages->doc));
    // MakeImposed yields an optional, so the test checks both the result and that something was
    // imposed.
    ASSERT_TRUE(imposed && *imposed) << (imposed ? "nothing imposed" : imposed.error().text());
    ASSERT_TRUE(utils::FileExists(plan->imposed.path));
    auto sheets = BuildSheets(*plan, std::move(*imposed));
    ASSERT_TRUE(sheets) << sheets.error().text();
    // BuildSheets gives nothing to write when the sheets are the imposed file, even with overwrite
    // set.
    EXPECT_EQ(sheets->has_value(), !same_file);
  }
}

}  // namespace
}  // namespace imposer

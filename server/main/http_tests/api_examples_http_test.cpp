// The API reference's examples are real exchanges with the service: a request
// of each operation that works and its answer, an answer of each error kind,
// and the frame's refusals. They are made here, against the real executable,
// and must equal docs/api-examples.json, from which the OpenAPI description
// takes them. The test's scratch folder is shown as /srv/print, the only
// change made to what was sent and answered. With IMPOSER_WRITE_EXAMPLES=1 the
// test writes the file instead of comparing (scripts/refresh-docs.sh).
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "pdf/vexlor/geometry.hpp"
#include "server/api/codec.hpp"
#include "server/api/json_writer.hpp"
#include "server/api/openapi.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/http/http_client.hpp"
#include "testing/http/impose_request.hpp"
#include "testing/http/imposer_process.hpp"
#include "testing/http/tmpfs.hpp"

namespace imposer::imposer_test {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;

constexpr std::string_view kShownFolder = "/srv/print";
const fs::path kExamplesFile = fs::path(IMPOSER_SOURCE_DIR) / "docs/api-examples.json";

// One exchange as the reference shows it.
struct Exchange {
  std::string operation;  // operation id
  std::string request;    // JSON text sent
  int status = 0;
  std::string answer;   // JSON text answered; empty for no body
  std::string summary;  // what a further request of an operation shows
};

class ApiExamples : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_ / "press"); }

  // The text with the scratch folder shown as kShownFolder.
  std::string Shown(std::string text) const {
    for (std::size_t at; (at = text.find(dir_.path())) != std::string::npos;)
      text.replace(at, dir_.path().size(), kShownFolder);
    return text;
  }
  // A path in the scratch folder, as a JSON string.
  std::string Path(std::string_view name) const {
    return api::EncodeJson(std::string(dir_ / std::string(name)));
  }

  Exchange Call(std::string_view operation, std::string_view path, const std::string& request,
                std::string_view content_type = "application/json") {
    return CallOn(server_, operation, path, request, content_type);
  }
  Exchange CallOn(const ImposerProcess& server, std::string_view operation, std::string_view path,
                  const std::string& request, std::string_view content_type = "application/json") {
    const HttpReply reply =
        Send(server.port(), "POST", path, {{"Content-Type", std::string(content_type)}}, request);
    return {std::string(operation), Shown(request), reply.status, Shown(reply.body)};
  }

  // An imposition of A5 pages, 4-up as a booklet, onto SRA3 sheets with
  // centre marks; the rest varies for the error cases.
  static std::string Imposition(int nup = 4,
                                std::string_view page = R"({"width":148,"height":210})",
                                std::string_view resize = "usePdfSize") {
    return fmt::format(
        R"({{"nup":{},"variantId":"","pageSize":{},"sheetSize":{{"width":320,"height":450}},)"
        R"("impositionMode":"booklet","binding":"side","duplex":"long","resizeMode":"{}",)"
        R"("overlays":[{{"kind":"centerMarks","svg":"<path d=\"M160 0v6M160 444v6M0 225h6M314 225h6\" stroke=\"#000\" stroke-width=\"0.25\"/>"}}]}})",
        nup, page, resize);
  }
  std::string ImposeRequest(std::string_view source, std::string_view out,
                            const std::string& imposition = Imposition()) const {
    return fmt::format(R"({{"filepath":{},"outputDirBase":{},"imposition":{}}})", Path(source),
                       Path(out), imposition);
  }

  ImposerProcess server_ = ImposerProcess::Start();
  testing::TempDir dir_;
};

// Pages of width x height mm, as a layout program writes them.
std::string LayoutPdf(const std::string& header, int pages, double width, double height) {
  testing::TestPdf pdf;
  pdf.header = header;
  pdf.producer = "(Layout program)";
  for (int i = 0; i < pages; ++i)
    pdf.pages.push_back({.width = vexlor::MmToPoints(width), .height = vexlor::MmToPoints(height)});
  return testing::Serialise(pdf);
}

// Eight A5 pages.
std::string Brochure(const std::string& header) { return LayoutPdf(header, 8, 148, 210); }

void WriteExchange(api::JsonWriter& out, const Exchange& exchange, bool with_operation) {
  out.ObjectStart();
  if (with_operation) {
    out.FieldStart("operation");
    out.String(exchange.operation);
  }
  if (!exchange.summary.empty()) {
    out.FieldStart("summary");
    out.String(exchange.summary);
  }
  out.FieldStart("request");
  out.Raw(exchange.request);
  out.FieldStart("status");
  out.Int(exchange.status);
  if (!exchange.answer.empty()) {
    out.FieldStart("answer");
    out.Raw(exchange.answer);
  }
  out.ObjectEnd();
}

void WriteSection(api::JsonWriter& out, std::string_view name,
                  const std::map<std::string, Exchange>& exchanges, bool with_operation) {
  out.FieldStart(name);
  out.ObjectStart();
  for (const auto& [key, exchange] : exchanges) {
    out.FieldStart(key);
    WriteExchange(out, exchange, with_operation);
  }
  out.ObjectEnd();
}

TEST_F(ApiExamples, AreTheServicesRealExchanges) {
  std::map<std::string, Exchange> operations;
  const Exchange numbered = Call(
      "generateNumbered", "/generate-numbered",
      fmt::format(
          R"({{"outputDirBase":{},"numberedPages":{{"pages":8,"size":{{"width":148,"height":210}}}}}})",
          Path("proofs")));
  operations["generateNumbered"] = numbered;
  // A source as a layout program writes it, of fixed bytes: the output
  // folder's name, its digest, stays the same.
  dir_.Write("brochure.pdf", Brochure("%PDF-1.7"));
  const std::string source = "brochure.pdf";
  operations["pdfInfo"] =
      Call("pdfInfo", "/info", fmt::format(R"({{"filepath":{}}})", Path(source)));
  operations["infoImposition"] =
      Call("infoImposition", "/info-imposition", R"({"nup":4,"variantId":""})");
  operations["pageOrdering"] = Call("pageOrdering", "/page-ordering",
                                    fmt::format(R"({{"nPages":8,"imposition":{}}})", Imposition()));
  operations["impose"] = Call("impose", "/impose", ImposeRequest(source, "jobs"));
  operations["export"] =
      Call("export", "/export",
           fmt::format(R"({{"imposeRequest":{},"filepathOutput":{}}})",
                       ImposeRequest(source, "jobs"), Path("press/brochure-sheets.pdf")));
  operations["exportNumbered"] = Call(
      "exportNumbered", "/export-numbered",
      fmt::format(
          R"({{"filepathOutput":{},"sheetSize":{{"width":320,"height":450}},"numSheetSides":2,)"
          R"("overlays":[{{"kind":"pageNumbersOverlay","svg":"<text x=\"12\" y=\"20\" font-size=\"8\">8 1</text>","pageNumber":1}},)"
          R"({{"kind":"pageNumbersOverlay","svg":"<text x=\"12\" y=\"20\" font-size=\"8\">2 7</text>","pageNumber":2}}]}})",
          Path("press/proof.pdf")));
  // A small gang: double-sided business cards and postcards and one-sided
  // stickers, with bleed, crop marks and a gripper.
  dir_.Write("card.pdf", LayoutPdf("%PDF-1.7", 2, 85, 55));
  dir_.Write("postcard.pdf", LayoutPdf("%PDF-1.7", 2, 148, 105));
  dir_.Write("sticker.pdf", LayoutPdf("%PDF-1.7", 1, 50, 50));
  const auto gang = [&](std::string_view card, std::string_view postcard, std::string_view sticker,
                        std::string_view more) {
    return fmt::format(
        R"({{"outputDirBase":{},"sheetSize":{{"width":320,"height":450}},"items":[)"
        R"({{"id":"cards-1042",{},"quantity":1000}},)"
        R"({{"id":"postcards-1043",{},"quantity":500,"maxOvers":10}},)"
        R"({{"id":"stickers-1044",{},"quantity":2000,"maxOvers":5}}],)"
        R"("duplex":"long","prepress":{{"bleed":3,"gripper":10,"marks":{{"crop":true}}}}{}}})",
        Path("gangs"), card, postcard, sticker, more);
  };
  operations["gang"] = Call("gang", "/gang",
                            gang(fmt::format(R"("filepath":{})", Path("card.pdf")),
                                 fmt::format(R"("filepath":{})", Path("postcard.pdf")),
                                 fmt::format(R"("filepath":{})", Path("sticker.pdf")), ""));
  for (const auto& [id, exchange] : operations)
    EXPECT_EQ(exchange.status, 200) << id << ": " << exchange.answer;

  // The modes outside the catalogue: a double-sided business card stepped
  // and repeated with bleed and crop marks, also worked and turned on a
  // landscape sheet, and the brochure cut and stacked 2-up in the grid chosen
  // for the sheet and in one given.
  std::map<std::string, Exchange> variants;
  const auto variant = [&](const char* name, const char* summary, std::string_view source,
                           std::string_view layout,
                           std::string_view sheet = R"({"width":320,"height":450})") {
    Exchange exchange = Call(
        "impose", "/impose",
        ImposeRequest(source, "jobs",
                      fmt::format(R"({{{},"sheetSize":{},)"
                                  R"("binding":"side","duplex":"long","resizeMode":"usePdfSize"}})",
                                  layout, sheet)));
    exchange.summary = summary;
    variants[name] = exchange;
  };
  variant("stepAndRepeat", "Business cards stepped and repeated 10-up, with bleed and crop marks",
          "card.pdf",
          R"("nup":10,"variantId":"","pageSize":{"width":85,"height":55},)"
          R"("impositionMode":"stepAndRepeat","prepress":{"bleed":3,"marks":{"crop":true}})");
  variant(
      "workAndTurn",
      "The business card 2 x 4 worked and turned: front and back side by side on each sheet",
      "card.pdf",
      R"("nup":8,"variantId":"","grid":{"cols":2,"rows":4},"pageSize":{"width":85,"height":55},)"
      R"("impositionMode":"stepAndRepeat","prepress":{"bleed":3,"marks":{"crop":true}},)"
      R"("sheetWork":"workAndTurn")",
      R"({"width":450,"height":320})");
  variant("cutAndStack", "A brochure cut and stacked 2-up, in the grid chosen for the sheet",
          source,
          R"("nup":2,"variantId":"","pageSize":{"width":148,"height":210},)"
          R"("impositionMode":"cutAndStack")");
  variant("cutAndStackGrid", "The same in a grid given: 2 columns, 1 row", source,
          R"("nup":2,"variantId":"","grid":{"cols":2,"rows":1},)"
          R"("pageSize":{"width":148,"height":210},"impositionMode":"cutAndStack")");
  Exchange largest =
      Call("infoImposition", "/info-imposition",
           R"({"nup":2,"variantId":"","impositionMode":"stepAndRepeat",)"
           R"("pageSize":{"width":85,"height":55},"sheetSize":{"width":320,"height":450},)"
           R"("prepress":{"bleed":3,"marks":{"crop":true}}})");
  largest.summary = "How many business cards with bleed and crop marks fit the sheet (largestNup)";
  variants["largestCards"] = largest;
  Exchange gang_plan =
      Call("gang", "/gang",
           gang(R"("size":{"width":85,"height":55})", R"("size":{"width":148,"height":105})",
                R"("size":{"width":50,"height":50})", R"(,"planOnly":true)"));
  gang_plan.summary =
      "The same gang planned from the items' sizes alone, reading and writing no file";
  variants["gangPlanOnly"] = gang_plan;
  for (const auto& [name, exchange] : variants)
    EXPECT_EQ(exchange.status, 200) << name << ": " << exchange.answer;

  std::map<std::string, Exchange> kinds;
  dir_.Write("empty.pdf", "");
  kinds["fileIsEmpty"] =
      Call("pdfInfo", "/info", fmt::format(R"({{"filepath":{}}})", Path("empty.pdf")));
  dir_.Write("notes.pdf", "not a pdf\n");
  kinds["notPdfFile"] =
      Call("pdfInfo", "/info", fmt::format(R"({{"filepath":{}}})", Path("notes.pdf")));
  kinds["pdfInfo"] = Call("impose", "/impose", ImposeRequest("missing.pdf", "jobs"));
  dir_.Write("v2.pdf", Brochure("%PDF-2.0"));
  // A5 pages of a PDF 2.0 source that must be reduced to A6.
  kinds["unsupportedPdfV2"] =
      Call("impose", "/impose",
           ImposeRequest("v2.pdf", "jobs", Imposition(4, R"({"width":105,"height":148})")));
  // An overlay that takes longer to draw than a service that gives each job
  // a second allows: the worker running the job is ended, and the service
  // answers.
  const ImposerProcess one_second = ImposerProcess::Start({"-pdf-wall-seconds", "1"});
  kinds["pdfWorkerEnded"] = CallOn(
      one_second, "impose", "/impose",
      fmt::format(
          R"({{"filepath":{},"outputDirBase":{},"imposition":{{"nup":4,"variantId":"",)"
          R"("pageSize":{{"width":148,"height":210}},"sheetSize":{{"width":320,"height":450}},)"
          R"("impositionMode":"booklet","binding":"side","duplex":"long",)"
          R"("resizeMode":"usePdfSize","overlays":[{{"kind":"centerMarks","svg":{}}}]}}}})",
          Path(source), Path("jobs"), api::EncodeJson(std::string(kSlowOverlaySvg))));
  const bool can_fill_a_disk = ::geteuid() == 0;
  std::optional<Tmpfs> disk;
  if (can_fill_a_disk) {
    // A disk with no room for another folder, so that the answer names no
    // temporary file of a random name.
    disk.emplace(dir_ / "full-disk", 1024 * 1024, 1);
    if (disk->mounted())
      kinds["outOfDiskSpace"] = Call("impose", "/impose", ImposeRequest(source, "full-disk/jobs"));
  }
  for (const auto& [kind, exchange] : kinds) {
    EXPECT_EQ(exchange.status, 500) << kind;
    EXPECT_NE(exchange.answer.find(fmt::format(R"("kind":"{}")", kind)), std::string::npos)
        << kind << ": " << exchange.answer;
  }

  std::map<std::string, Exchange> refusals;
  refusals["400"] = Call("impose", "/impose", ImposeRequest(source, "jobs", Imposition(1)));
  refusals["415"] =
      Call("pdfInfo", "/info", fmt::format(R"({{"filepath":{}}})", Path(source)), "text/plain");
  for (const auto& [status, exchange] : refusals)
    EXPECT_EQ(std::to_string(exchange.status), status) << exchange.answer;

  api::JsonWriter out;
  out.ObjectStart();
  WriteSection(out, "operations", operations, false);
  WriteSection(out, "variants", variants, true);
  WriteSection(out, "errorKinds", kinds, true);
  WriteSection(out, "refusals", refusals, true);
  out.ObjectEnd();
  const std::string examples = api::IndentJson(out.text());

  if (const char* write = std::getenv("IMPOSER_WRITE_EXAMPLES"); write && *write == '1') {
    ASSERT_TRUE(kinds.contains("outOfDiskSpace"))
        << "writing the examples needs root, to fill a disk";
    std::ofstream(kExamplesFile, std::ios::binary) << examples;
    return;
  }
  std::string checked_in = ReadFileBytes(kExamplesFile);
  if (!kinds.contains("outOfDiskSpace")) {
    GTEST_SKIP() << "no full disk to be had here without root; the other examples were made";
  }
  EXPECT_TRUE(examples == checked_in)
      << "the service's exchanges differ from " << kExamplesFile
      << "; refresh the reference with scripts/refresh-docs.sh. Made now:\n"
      << examples;
}

}  // namespace
}  // namespace imposer::imposer_test

// Every file the service writes comes out byte for byte the same for the same
// requests, whichever server instance answers and whenever: a numbered PDF
// (and so the folder named by its digest), the pages, imposed and sheets files
// with and without prepress marks and overlays, an export and numbered sheets;
// and the same whether a stage's input was in hand or read from its file.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "server/api/codec.hpp"
#include "server/api/records.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/http/http_client.hpp"
#include "testing/http/impose_request.hpp"
#include "testing/http/imposer_process.hpp"

namespace imposer::imposer_test {
namespace {

namespace fs = std::filesystem;

// Every regular file under `root`: its path below `root` -> its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[fs::relative(entry.path(), root).string()] = bytes.str();
  }
  return files;
}

void ExpectOk(const HttpReply& reply, std::string_view what) {
  EXPECT_EQ(reply.status, 200) << what << ": " << reply.body;
}

// The overlays of the sheets: marks on every sheet, and text (with its font
// embedded) on the first.
api::List<api::Overlay> Overlays() {
  std::vector<api::Overlay> overlays{
      {.kind = api::OverlayType::Of("centerMarks"),
       .svg = R"(<path d="M 225 0 V 10 M 225 630 V 640" stroke="black" stroke-width="0.3"/>)"},
      {.kind = api::OverlayType::Of("sheetNumbers"),
       .svg = R"(<text x="10" y="630" font-size="6">Sheet 1 of 2</text>)"}};
  overlays[1].pageNumber = 1;
  return overlays;
}

// Every kind of request that writes a file, all writing below `out`.
void WriteEverything(int port, const std::string& out) {
  const HttpReply numbered =
      Post(port, "/generate-numbered",
           fmt::format(R"({{"outputDirBase":{},"numberedPages":{{"pages":16,"size":{{"width":210,)"
                       R"("height":297}}}}}})",
                       api::EncodeJson(out + "/numbered")));
  ExpectOk(numbered, "generate-numbered");
  const auto source = api::DecodeJson<api::PdfInfo>(numbered.body);
  ASSERT_TRUE(source) << numbered.body;

  api::Prepress prepress{
      .bleed = 3,
      .marks = api::PrepressMarks{.crop = true, .fold = true, .registration = true, .slug = true}};
  struct Variant {
    const char* name;
    Layout layout;
    bool overlays;
    bool prepress;
  } const variants[] = {
      // The sheets file is the imposed file itself.
      {"plain, sheet of the imposed size", {.sheet = {420, 594}}, false, false},
      {"plain, centred on a larger sheet", {}, false, false},
      {"resized pages with overlays",
       {.page = {148, 210}, .resize = "fitMaxPageSize"},
       true,
       false},
      {"overlays", {}, true, false},
      {"prepress marks", {.sheet = {500, 700}}, false, true},
      {"prepress marks and overlays", {.sheet = {500, 700}}, true, true},
  };
  api::ImposeRequest with_overlays;
  for (const Variant& variant : variants) {
    api::ImposeRequest request = ImposeRequestOf(source->filepath, out + "/impose", variant.layout);
    if (variant.overlays) request.imposition.overlays = Overlays();
    if (variant.prepress) request.imposition.prepress = prepress;
    ExpectOk(Post(port, "/impose", api::EncodeJson(request)), variant.name);
    if (variant.overlays) with_overlays = request;
  }

  with_overlays.outputDirBase = out + "/export-work";
  ExpectOk(
      Post(port, "/export",
           fmt::format(R"({{"imposeRequest":{},"filepathOutput":{}}})",
                       api::EncodeJson(with_overlays), api::EncodeJson(out + "/exported.pdf"))),
      "export");

  ExpectOk(Post(port, "/export-numbered",
                fmt::format(R"({{"filepathOutput":{},"sheetSize":{{"width":297,"height":420}},)"
                            R"("numSheetSides":4,"overlays":[{{"kind":"pageNumbersOverlay",)"
                            R"("svg":"<text x=\"20\" y=\"400\" font-size=\"8\">7</text>"}}]}})",
                            api::EncodeJson(out + "/numbered-sheets.pdf"))),
           "export-numbered");
}

// Two servers answer the same requests into the same paths, the second after
// the first's files were moved aside and the clock has passed into another
// second: an /ID seeded by the time or the instance would show.
TEST(ReproducibleOutput, SameRequestsGiveTheSameBytes) {
  testing::TempDir dir;
  const std::string out = dir / "out";

  {
    ImposerProcess first = ImposerProcess::Start();
    WriteEverything(first.port(), out);
  }
  fs::rename(out, dir / "first");
  const auto second_of = [] {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  };
  for (const auto start = second_of(); second_of() == start;)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  {
    ImposerProcess second = ImposerProcess::Start();
    WriteEverything(second.port(), out);
  }

  const auto first = FilesUnder(dir / "first");
  const auto again = FilesUnder(out);
  // The numbered PDF, the numbered sheets, the export with the three files
  // of its imposition, and the impositions' files: two pages and two imposed
  // files (with and without prepress) shared by the variants, and their
  // sheets files; and beside each file that is used again, its checksum.
  EXPECT_GE(first.size(), 14u);
  for (const auto& [path, bytes] : first) {
    EXPECT_TRUE(bytes.starts_with(path.ends_with(".xxh128") ? "xxh3-128 " : "%PDF-")) << path;
    const auto found = again.find(path);
    if (found == again.end()) {
      ADD_FAILURE() << path << " not written again";
      continue;
    }
    EXPECT_TRUE(found->second == bytes) << path << " differs";
  }
  for (const auto& [path, bytes] : again)
    EXPECT_TRUE(first.contains(path)) << path << " written only the second time";
}

// Removes the files whose names start with one of `stages` below `root`.
void RemoveStages(const fs::path& root, std::initializer_list<std::string_view> stages) {
  std::vector<fs::path> doomed;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    for (std::string_view stage : stages)
      if (entry.path().filename().string().starts_with(stage)) doomed.push_back(entry.path());
  ASSERT_FALSE(doomed.empty());
  for (const fs::path& path : doomed) fs::remove(path);
}

// A stage that finds the earlier stage's file reads it instead of taking the
// document in hand: what it makes must not tell the two apart, or instances
// racing on one imposition would write different files under one name.
TEST(ReproducibleOutput, LaterStagesMadeFromEarlierFilesGiveTheSameBytes) {
  testing::TempDir dir;
  const std::string out = dir / "out";
  ImposerProcess service = ImposerProcess::Start();
  WriteEverything(service.port(), out);
  const auto whole_run = FilesUnder(out);

  for (const auto stages : {std::initializer_list<std::string_view>{"sheets-"},
                            std::initializer_list<std::string_view>{"imposed-", "sheets-"}}) {
    RemoveStages(fs::path(out) / "impose", stages);
    RemoveStages(fs::path(out) / "export-work", stages);
    WriteEverything(service.port(), out);
    const auto again = FilesUnder(out);
    EXPECT_EQ(again.size(), whole_run.size());
    for (const auto& [path, bytes] : whole_run) {
      const auto found = again.find(path);
      EXPECT_TRUE(found != again.end() && found->second == bytes)
          << path << " differs when made after removing " << *stages.begin();
    }
  }
}

}  // namespace
}  // namespace imposer::imposer_test

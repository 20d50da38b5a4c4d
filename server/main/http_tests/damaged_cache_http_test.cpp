// Files of earlier requests that were damaged since (cut short by a crash or
// a full disk, emptied by a person): the next request makes them again, as
// if they were absent, rather than answering with them or building on them.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "pdf/booklet/test_sheets.hpp"
#include "server/main/http_tests/impose_http_fixture.hpp"

namespace imposer::imposer_test {
namespace {

namespace fs = std::filesystem;
using utils::testing::ReadFileBytes;

// A damage done to a whole file's bytes, and what the service says of it.
struct Damage {
  const char* name;
  std::function<std::string(const std::string& whole)> bytes;
  std::function<std::string(const std::string& damaged)> reason;
};

const Damage kDamages[] = {
    {"emptied", [](const std::string&) { return std::string(); },
     [](const std::string&) { return std::string("it is empty"); }},
    {"truncated to half", [](const std::string& pdf) { return pdf.substr(0, pdf.size() / 2); },
     [](const std::string&) { return std::string("no startxref at its end"); }},
    {"tail cut so that startxref is gone",
     [](const std::string& pdf) { return pdf.substr(0, pdf.rfind("startxref")); },
     [](const std::string&) { return std::string("no startxref at its end"); }},
    {"startxref pointing outside the file",
     [](const std::string& pdf) {
       return pdf.substr(0, pdf.rfind("startxref")) +
              fmt::format("startxref\n{}\n%%EOF\n", pdf.size() * 2);
     },
     [](const std::string& damaged) {
       const std::string offset = damaged.substr(damaged.rfind("startxref") + 10);
       return fmt::format("startxref {} lies outside the file of {} bytes", std::stoull(offset),
                          damaged.size());
     }},
};

class DamagedCacheHttp : public ImposeHttp {
 protected:
  static void Overwrite(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  // How many lines of the server's standard error say that `path` was found
  // damaged for `reason`.
  static int DamageLines(const std::string& path, const std::string& reason) {
    const std::string line =
        fmt::format("cache: {} is not a whole PDF ({}); making it again\n", path, reason);
    const std::string text = server_->StderrText();
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
      ++count;
    return count;
  }

  // Damages `path` (whole, as `fresh` holds it) and checks that `call`, the
  // request that made it, answers `fresh_answer` again, with the file made
  // again whole and as it was, and one line on standard error about it.
  static void ExpectMadeAgain(
      const Damage& damage, const std::string& path, const std::string& fresh,
      const std::string& fresh_answer, const std::function<HttpReply()>& call,
      const std::function<void()>& before_call = [] {}) {
    const std::string damaged = damage.bytes(fresh);
    const int lines_before = DamageLines(path, damage.reason(damaged));
    Overwrite(path, damaged);
    before_call();
    const HttpReply reply = call();
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.body, fresh_answer);
    EXPECT_EQ(booklet::testing::QpdfCheckProblems(path), "");
    EXPECT_TRUE(ReadFileBytes(path) == fresh) << "not made again as it was";
    EXPECT_EQ(DamageLines(path, damage.reason(damaged)) - lines_before, 1) << server_->StderrText();
  }
};

// Each of the three files in each damage. The files made from the damaged
// one are removed, so that the request needs it: a damaged pages or imposed
// file must not be built on.
TEST_F(DamagedCacheHttp, EachImpositionFileDamagedIsMadeAgainAsIfAbsent) {
  // A source to be resized onto the page, so that every file is made here.
  const std::string source = Numbered(dir_ / "src", 8, {200, 280});
  const api::ImposeRequest request = Request(source, dir_ / "out", 4, {210, 297}, {450, 640});
  const HttpReply fresh_reply = Impose(request);
  ASSERT_EQ(fresh_reply.status, 200) << fresh_reply.body;
  const api::ImposeResult result = Imposed(request);
  struct File {
    const char* name;
    std::string path;
    std::vector<std::string> made_from_it;
  };
  const File files[] = {
      {"pages", result.pages.filepath, {result.imposed.filepath, result.sheets.filepath}},
      {"imposed", result.imposed.filepath, {result.sheets.filepath}},
      {"sheets", result.sheets.filepath, {}},
  };
  ASSERT_NE(result.imposed.filepath, result.sheets.filepath);
  for (const File& file : files) {
    const std::string fresh = ReadFileBytes(file.path);
    for (const Damage& damage : kDamages) {
      SCOPED_TRACE(fmt::format("{} file {}", file.name, damage.name));
      ExpectMadeAgain(
          damage, file.path, fresh, fresh_reply.body, [&] { return Impose(request); },
          [&] {
            for (const std::string& later : file.made_from_it) fs::remove(later);
          });
      for (const std::string& later : file.made_from_it)
        EXPECT_EQ(booklet::testing::QpdfCheckProblems(later), "") << later;
    }
  }
}

// Sheets that are the imposed file (the imposed side is the sheet).
TEST_F(DamagedCacheHttp, SheetsThatAreTheImposedFileAreMadeAgainOnce) {
  const std::string source = Numbered(dir_ / "src", 8, {200, 280});
  const api::ImposeRequest request = Request(source, dir_ / "out", 4, {210, 297}, {420, 594});
  const HttpReply fresh_reply = Impose(request);
  ASSERT_EQ(fresh_reply.status, 200) << fresh_reply.body;
  const api::ImposeResult result = Imposed(request);
  ASSERT_EQ(result.imposed.filepath, result.sheets.filepath);
  const std::string fresh = ReadFileBytes(result.sheets.filepath);
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    ExpectMadeAgain(damage, result.sheets.filepath, fresh, fresh_reply.body,
                    [&] { return Impose(request); });
  }
}

// Export copies the sheets file made again, never the damaged one.
TEST_F(DamagedCacheHttp, ExportCopiesNoDamagedSheetsFile) {
  const std::string source = Numbered(dir_ / "src", 8, {200, 280});
  const api::ImposeRequest request = Request(source, dir_ / "out", 4, {210, 297}, {450, 640});
  const std::string sheets = Imposed(request).sheets.filepath;
  const std::string fresh = ReadFileBytes(sheets);
  const std::string to = dir_ / "exported.pdf";
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    fs::remove(to);
    ExpectMadeAgain(damage, sheets, fresh, "", [&] { return Export(request, to); });
    EXPECT_TRUE(ReadFileBytes(to) == fresh) << "the export is not the sheets file";
  }
}

TEST_F(DamagedCacheHttp, ADamagedNumberedPdfIsMadeAgain) {
  const std::string body = fmt::format(
      R"({{"outputDirBase":{},"numberedPages":{{"pages":4,"size":{{"width":210,"height":297}}}}}})",
      api::EncodeJson(dir_ / "numbered"));
  const HttpReply fresh_reply = Call("/generate-numbered", body);
  ASSERT_EQ(fresh_reply.status, 200) << fresh_reply.body;
  const std::string path = dir_ / "numbered/numbered-p4-210.0x297.0.pdf";
  const std::string fresh = ReadFileBytes(path);
  ASSERT_FALSE(fresh.empty());
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    ExpectMadeAgain(damage, path, fresh, fresh_reply.body,
                    [&] { return Call("/generate-numbered", body); });
  }
}

}  // namespace
}  // namespace imposer::imposer_test

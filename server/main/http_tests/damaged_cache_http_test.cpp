// Files of earlier requests that were damaged since (cut short by a crash or
// a full disk, zeroed or changed by a faulty disk or share, emptied by a
// person, or made before checksums were kept): the next request makes them
// again, as if they were absent, rather than answering with them, exporting
// them or building on them. Outputs are reproducible, so every file the next
// answer names is the one first made, byte for byte.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "server/imposer/utils/files/content_checksum.hpp"
#include "testing/http/impose_fixture.hpp"
#include "testing/pdf/sheets.hpp"

namespace imposer::imposer_test {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;

void Overwrite(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A damage done to a file, and what the service says of it.
struct Damage {
  const char* name;
  std::function<void(const std::string& path, const std::string& whole)> apply;
  std::function<std::string(const std::string& whole)> reason;
};

std::string NotAsWritten() { return "its bytes do not match the checksum written with it"; }

const Damage kDamages[] = {
    {"emptied", [](auto& path, auto&) { Overwrite(path, ""); },
     [](auto& whole) { return fmt::format("it has 0 bytes where {} were written", whole.size()); }},
    {"truncated to half",
     [](auto& path, auto& whole) { Overwrite(path, whole.substr(0, whole.size() / 2)); },
     [](auto& whole) {
       return fmt::format("it has {} bytes where {} were written", whole.size() / 2, whole.size());
     }},
    {"zeroed", [](auto& path, auto& whole) { Overwrite(path, std::string(whole.size(), '\0')); },
     [](auto&) { return NotAsWritten(); }},
    {"40 bytes flipped in the middle",
     [](auto& path, auto& whole) {
       std::string bytes = whole;
       for (std::size_t i = 0; i < 40; ++i) bytes[bytes.size() / 2 + i] ^= 0x5a;
       Overwrite(path, bytes);
     },
     [](auto&) { return NotAsWritten(); }},
    {"made before checksums were kept",
     [](auto& path, auto&) { fs::remove(utils::ChecksumPath(path)); },
     [](auto&) { return std::string("it has no checksum"); }},
};

class DamagedCacheHttp : public ImposeHttp {
 protected:
  // How many lines of the server's standard error say that `path` was found
  // damaged for `reason`.
  static int DamageLines(const std::string& path, const std::string& reason) {
    const std::string line =
        fmt::format("cache: {} is not as it was written ({}); making it again\n", path, reason);
    const std::string text = server_->StderrText();
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
      ++count;
    return count;
  }

  // Damages each of `damaged` (whole, as `fresh` holds every file) and checks
  // that `call`, the request that made them, answers `fresh_answer` again,
  // that every file in `fresh` is as it was first made, and that each
  // damaged file was said so once on standard error.
  static void ExpectMadeAgain(const Damage& damage, const std::vector<std::string>& damaged,
                              const std::map<std::string, std::string>& fresh,
                              const std::string& fresh_answer,
                              const std::function<HttpReply()>& call) {
    std::map<std::string, int> lines_before;
    for (const std::string& path : damaged) {
      lines_before[path] = DamageLines(path, damage.reason(fresh.at(path)));
      damage.apply(path, fresh.at(path));
    }
    const HttpReply reply = call();
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.body, fresh_answer);
    for (const auto& [path, bytes] : fresh) {
      EXPECT_TRUE(ReadFileBytes(path) == bytes) << path << " is not as first made";
      EXPECT_TRUE(utils::VerifyChecksum(path)) << path;
    }
    for (const std::string& path : damaged)
      EXPECT_EQ(DamageLines(path, damage.reason(fresh.at(path))) - lines_before[path], 1)
          << path << "\n"
          << server_->StderrText();
  }

  static std::map<std::string, std::string> Contents(const std::vector<std::string>& paths) {
    std::map<std::string, std::string> contents;
    for (const std::string& path : paths) contents[path] = ReadFileBytes(path);
    return contents;
  }
};

// One and two of the three files, in each damage: the answer names only
// files as first made, and the files made from a damaged one are not built on it.
TEST_F(DamagedCacheHttp, EveryDamagedImpositionFileIsMadeAgainAsFirstMade) {
  // A source to be resized onto the page, so that every file is made here.
  const std::string source = Numbered(dir_ / "src", 8, {200, 280});
  const api::ImposeRequest request = Request(source, dir_ / "out", 4, {210, 297}, {450, 640});
  const HttpReply fresh_reply = Impose(request);
  ASSERT_EQ(fresh_reply.status, 200) << fresh_reply.body;
  const api::ImposeResult result = Imposed(request);
  const std::string& pages = result.pages.filepath;
  const std::string& imposed = result.imposed.filepath;
  const std::string& sheets = result.sheets.filepath;
  ASSERT_NE(imposed, sheets);
  const auto fresh = Contents({pages, imposed, sheets});
  for (const auto& [path, bytes] : fresh) ASSERT_EQ(testing::QpdfCheckProblems(path), "") << path;
  const std::vector<std::vector<std::string>> damaged_sets = {
      {pages}, {imposed}, {sheets}, {pages, imposed}, {pages, sheets}, {imposed, sheets}};
  for (const auto& damaged : damaged_sets) {
    for (const Damage& damage : kDamages) {
      SCOPED_TRACE(fmt::format("{} of {}", damage.name, fmt::join(damaged, " and ")));
      ExpectMadeAgain(damage, damaged, fresh, fresh_reply.body, [&] { return Impose(request); });
    }
  }
}

// Sheets that are the imposed file (the imposed side is the sheet), and a
// source taken as it is, whose pages file is its copy.
TEST_F(DamagedCacheHttp, SheetsThatAreTheImposedFileAndCopiedPagesAreMadeAgainOnce) {
  const std::string source = ExactSource("exact.pdf", {210, 297});
  const api::ImposeRequest request = Request(source, dir_ / "out", 4, {210, 297}, {420, 594});
  const HttpReply fresh_reply = Impose(request);
  ASSERT_EQ(fresh_reply.status, 200) << fresh_reply.body;
  const api::ImposeResult result = Imposed(request);
  ASSERT_EQ(result.imposed.filepath, result.sheets.filepath);
  ASSERT_TRUE(ReadFileBytes(result.pages.filepath) == ReadFileBytes(source));
  const auto fresh = Contents({result.pages.filepath, result.sheets.filepath});
  for (const auto& damaged :
       std::vector<std::vector<std::string>>{{result.sheets.filepath},
                                             {result.pages.filepath},
                                             {result.pages.filepath, result.sheets.filepath}})
    for (const Damage& damage : kDamages) {
      SCOPED_TRACE(fmt::format("{} of {}", damage.name, fmt::join(damaged, " and ")));
      ExpectMadeAgain(damage, damaged, fresh, fresh_reply.body, [&] { return Impose(request); });
    }
}

// Export copies the sheets file as first made, never a damaged one.
TEST_F(DamagedCacheHttp, ExportCopiesNoDamagedFile) {
  const std::string source = Numbered(dir_ / "src", 8, {200, 280});
  const api::ImposeRequest request = Request(source, dir_ / "out", 4, {210, 297}, {450, 640});
  const api::ImposeResult result = Imposed(request);
  const auto fresh =
      Contents({result.pages.filepath, result.imposed.filepath, result.sheets.filepath});
  const std::string to = dir_ / "exported.pdf";
  for (const std::string& damaged : {result.sheets.filepath, result.imposed.filepath})
    for (const Damage& damage : kDamages) {
      SCOPED_TRACE(fmt::format("{} of {}", damage.name, damaged));
      fs::remove(to);
      ExpectMadeAgain(damage, {damaged}, fresh, "", [&] { return Export(request, to); });
      EXPECT_TRUE(ReadFileBytes(to) == fresh.at(result.sheets.filepath))
          << "the export is not the sheets file";
    }
}

TEST_F(DamagedCacheHttp, ADamagedNumberedPdfIsMadeAgain) {
  const std::string body = fmt::format(
      R"({{"outputDirBase":{},"numberedPages":{{"pages":4,"size":{{"width":210,"height":297}}}}}})",
      api::EncodeJson(dir_ / "numbered"));
  const HttpReply fresh_reply = Call("/generate-numbered", body);
  ASSERT_EQ(fresh_reply.status, 200) << fresh_reply.body;
  const std::string path = dir_ / "numbered/numbered-p4-210.0x297.0.pdf";
  const auto fresh = Contents({path});
  ASSERT_FALSE(fresh.at(path).empty());
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    ExpectMadeAgain(damage, {path}, fresh, fresh_reply.body,
                    [&] { return Call("/generate-numbered", body); });
  }
}

}  // namespace
}  // namespace imposer::imposer_test

// The files the real server writes, as a user of the machine sees them:
// what it does with what is already at a destination (special files,
// symbolic links, long names), the permission bits of what it makes and
// replaces, and the temporary files of a write that was cut short.
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "base/file_io.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/imposer/utils/files/content_checksum.hpp"
#include "testing/http/impose_fixture.hpp"
#include "testing/http/worker_processes.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::imposer_test {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TempDir;

// A4 in millimetres.
const api::Size kA4{210, 297};

// Every server of this file runs under umask 027, so that "0666 less the
// umask" (0640) differs from both 0666 and the usual 0644.
constexpr mode_t kServerUmask = 027;

class OutputFilesHttp : public ImposeHttp {
 protected:
  static void SetUpTestSuite() { server_.emplace(StartUnderUmask()); }

  // umask is process-wide, so it is set only around Start and restored at once. The child takes
  // the mask in force when it is started, and the test's own files keep the test's usual mask.
  static ImposerProcess StartUnderUmask(const std::vector<std::string>& args = {}) {
    const mode_t old_mask = ::umask(kServerUmask);
    ImposerProcess process = ImposerProcess::Start(args);
    ::umask(old_mask);
    return process;
  }

  // An imposition of an A4 numbered source onto a larger sheet (three files).
  api::ImposeRequest A4Request() {
    // An 8-page A4 source under src is imposed into out onto a 450x640 sheet.
    return Request(Numbered(dir_ / "src", 8, kA4), dir_ / "out", 4, kA4, {450, 640});
  }

  // Two sheet sides of 297x420 with a small square each, so a good result has a PageCount of 2.
  static HttpReply ExportNumbered(const std::string& to) {
    return Call("/export-numbered",
                fmt::format(R"({{"filepathOutput":{},"sheetSize":{{"width":297,"height":420}},)"
                            R"("numSheetSides":2,"overlays":[{{"kind":"pageNumbersOverlay",)"
                            R"("svg":"<rect width=\"5\" height=\"5\"/>"}}]}})",
                            api::EncodeJson(to)));
  }
};

// stat follows symbolic links, and masking with 07777 keeps the setuid, setgid and sticky bits
// along with the permissions.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// lstat does not follow links, so a link reports S_IFLNK and not its target's type.
mode_t TypeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & S_IFMT;
}

// Returns 0, with a recorded failure, when the file cannot be read as a PDF.
int PageCount(const std::string& path) {
  auto doc = testing::ReadPath(path);
  EXPECT_TRUE(doc) << path << ": " << doc.error().text();
  return doc ? static_cast<int>(doc->PageCount()) : 0;
}

// Export and ExportNumbered write to a path of the caller's choosing; each
// case runs both, and `written` checks what the one that succeeded left.
struct Writer {
  const char* name;
  std::function<HttpReply(const std::string& to)> call;
  // Export's message starts with "could not copy file. ", and ExportNumbered's has no prefix.
  const char* error_prefix;  // before "create <path>: ..."
};

TEST_F(OutputFilesHttp, DestinationsThatAreNotRegularFilesAreRefusedAndLeftAlone) {
  const api::ImposeRequest request = A4Request();
  const Writer writers[] = {
      {"export", [&](const std::string& to) { return Export(request, to); },
       "could not copy file. "},
      {"export-numbered", [](const std::string& to) { return ExportNumbered(to); }, ""},
  };
  struct Case {
    const char* name;
    std::function<bool(const std::string& path)> make;  // false (errno set) when it cannot be
    mode_t type;                                        // what stays at the path
  };
  const Case cases[] = {
      {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, S_IFIFO},
      {"directory", [](const std::string& p) { return fs::create_directory(p); }, S_IFDIR},
      {"character device",
       [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       S_IFCHR},
      {"symbolic link to a fifo",
       [](const std::string& p) {
         // The link's target is the relative name out.pdf.fifo, so it resolves to the fifo in the
         // same folder.
         return ::mkfifo((p + ".fifo").c_str(), 0600) == 0 &&
                ::symlink((fs::path(p).filename().string() + ".fifo").c_str(), p.c_str()) == 0;
       },
       S_IFLNK},
  };
  for (const Writer& writer : writers) {
    for (const Case& c : cases) {
      // Each writer and case gets its own folder, so one case's leftovers cannot show up in
      // another's listing.
      const std::string where = dir_ / fmt::format("{}-{}", writer.name, c.name);
      ASSERT_TRUE(fs::create_directory(where));
      const std::string to = where + "/out.pdf";
      if (!c.make(to)) {
        // Making a character device needs privileges. An unprivileged run skips only that case,
        // after checking that the failure was EPERM.
        EXPECT_EQ(errno, EPERM) << c.name;  // a device node needs root
        continue;
      }
      // The listing before the call lets the test show that no temporary file was left beside the
      // destination.
      const std::vector<std::string> before = TempDir::EntriesOf(where);
      const api::Error error = Failed(writer.call(to));
      EXPECT_EQ(error.message,
                fmt::format("{}create {}: not a regular file", writer.error_prefix, to))
          << writer.name << ", " << c.name;
      // The node keeps its type: a link to a fifo stays a link and is not replaced by a regular
      // file.
      EXPECT_EQ(TypeOf(to), c.type) << writer.name << ", " << c.name;
      EXPECT_EQ(TempDir::EntriesOf(where), before) << writer.name << ", " << c.name;
      // The destination is refused before anything is imposed.
      EXPECT_FALSE(fs::exists(request.outputDirBase)) << writer.name << ", " << c.name;
    }
  }
}

TEST_F(OutputFilesHttp, SymbolicLinksAreKeptAndTheFileTheyNameIsReplaced) {
  const api::ImposeRequest request = A4Request();
  const api::ImposeResult result = Imposed(request);
  struct Case {
    const char* name;
    // Link, what it names; an absolute name is taken below the case's own folder.
    std::vector<std::pair<std::string, std::string>> links;
    std::string file;  // where the bytes land
    bool existing;
  };
  const Case cases[] = {
      {"relative link", {{"links/out.pdf", "../files/out.pdf"}}, "files/out.pdf", true},
      {"chain of links, the last one absolute",
       {{"links/out.pdf", "../links/hop.pdf"}, {"links/hop.pdf", "/files/out.pdf"}},
       "files/out.pdf",
       true},
      {"link to a file not yet there",
       {{"links/out.pdf", "../files/new.pdf"}},
       "files/new.pdf",
       false},
  };
  // false runs Export of the imposed sheets, and true runs ExportNumbered.
  for (const bool numbered : {false, true}) {
    for (const Case& c : cases) {
      const std::string root = dir_ / fmt::format("{}-{}", numbered, c.name);
      fs::create_directories(root + "/links");
      fs::create_directories(root + "/files");
      // An absolute target is moved under the case's root, so /files/out.pdf becomes
      // <root>/files/out.pdf. Relative targets are kept as given.
      const auto named = [&root](const std::string& target) {
        return target.starts_with('/') ? root + target : target;
      };
      for (const auto& [link, target] : c.links)
        ASSERT_EQ(::symlink(named(target).c_str(), (root + "/" + link).c_str()), 0);
      const std::string file = root + "/" + c.file;
      if (c.existing) {
        // The existing file gets 0604, which differs from the 0640 of a new file, so the mode
        // check tells a replaced file from a recreated one.
        std::ofstream(file) << "previous bytes";
        ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
      }
      const std::string to = root + "/links/out.pdf";
      const HttpReply reply = numbered ? ExportNumbered(to) : Export(request, to);
      ASSERT_EQ(reply.status, 200) << c.name << ": " << reply.body;

      for (const auto& [link, target] : c.links) {
        EXPECT_EQ(TypeOf(root + "/" + link), S_IFLNK) << c.name;
        EXPECT_EQ(fs::read_symlink(root + "/" + link), named(target)) << c.name;
      }
      EXPECT_EQ(TypeOf(file), S_IFREG) << c.name;
      if (numbered)
        EXPECT_EQ(PageCount(file), 2) << c.name;
      else
        EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(result.sheets.filepath)) << c.name;
      // A replaced file keeps 0604, and a new one gets 0666 less the umask of 027, which is 0640.
      EXPECT_EQ(ModeOf(file), c.existing ? 0604u : 0640u) << c.name;
      // files holds only the final file, with no temporary left, and links still holds exactly its
      // links.
      EXPECT_EQ(TempDir::EntriesOf(root + "/files"),
                std::vector<std::string>{fs::path(c.file).filename()})
          << c.name << ": nothing but the file";
      EXPECT_EQ(TempDir::EntriesOf(root + "/links").size(), c.links.size()) << c.name;
    }
  }
}

TEST_F(OutputFilesHttp, DestinationNamesOfTheLongestLengthAreWritten) {
  const api::ImposeRequest request = A4Request();
  const api::ImposeResult result = Imposed(request);
  // 251 'n's plus ".pdf" make 255 bytes, and the write must leave nothing but that name in the
  // folder.
  const std::string name = std::string(251, 'n') + ".pdf";  // 255 bytes, the most a name holds
  for (const bool numbered : {false, true}) {
    const std::string where = dir_ / fmt::format("numbered-{}", numbered);
    fs::create_directory(where);
    const std::string to = where + "/" + name;
    const HttpReply reply = numbered ? ExportNumbered(to) : Export(request, to);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(TempDir::EntriesOf(where), std::vector<std::string>{name});
    if (numbered)
      EXPECT_EQ(PageCount(to), 2);
    else
      EXPECT_EQ(ReadFileBytes(to), ReadFileBytes(result.sheets.filepath));
  }
}

TEST_F(OutputFilesHttp, NewFilesHonourTheUmaskAndReplacedFilesKeepTheirMode) {
  // 0666 & ~027 = 0640.
  const mode_t made = 0666 & ~kServerUmask;
  const std::string numbered_dir = dir_ / "numbered";
  const api::ImposeRequest request = A4Request();  // the source comes from /generate-numbered
  const std::string source = request.filepath;
  EXPECT_EQ(ModeOf(source), made) << "generate-numbered";

  api::ImposeResult result = Imposed(request);
  const std::vector<std::string> outputs{result.pages.filepath, result.imposed.filepath,
                                         result.sheets.filepath};
  EXPECT_EQ(ReadFileBytes(result.pages.filepath), ReadFileBytes(source))
      << "the pages file is the copied source";
  for (const std::string& path : outputs) EXPECT_EQ(ModeOf(path), made) << path;
  // After a chmod to 0604, the same request is run again with overwrite, and all three outputs
  // must keep 0604.
  for (const std::string& path : outputs) ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  api::ImposeRequest again = request;
  again.overwrite = true;
  Imposed(again);
  for (const std::string& path : outputs) EXPECT_EQ(ModeOf(path), 0604u) << "overwritten " << path;

  for (const bool numbered : {false, true}) {
    const std::string fresh = dir_ / fmt::format("fresh-{}.pdf", numbered);
    // kept exists with mode 0600 before the export, while fresh does not exist, so one call
    // replaces a file and the other makes one.
    const std::string kept = dir_.Write(fmt::format("kept-{}.pdf", numbered), "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0600), 0);
    for (const std::string& to : {fresh, kept}) {
      const HttpReply reply = numbered ? ExportNumbered(to) : Export(request, to);
      ASSERT_EQ(reply.status, 200) << reply.body;
    }
    EXPECT_EQ(ModeOf(fresh), made) << (numbered ? "export-numbered" : "export");
    EXPECT_EQ(ModeOf(kept), 0600u) << (numbered ? "export-numbered" : "export");
  }
}

// The temporary files beside `target`: ".<name>-" and a random suffix.
std::vector<std::string> TemporariesOf(const std::string& target) {
  // For out/x.pdf the prefix is ".x.pdf-".
  const std::string prefix = "." + fs::path(target).filename().string() + "-";
  std::vector<std::string> found;
  for (const std::string& name : TempDir::EntriesOf(fs::path(target).parent_path()))
    if (name.starts_with(prefix)) found.push_back(name);
  return found;
}

TEST_F(OutputFilesHttp, TemporaryFileOfAKilledWriteIsRemovedWhenItsTargetIsNextWritten) {
  const std::string out = dir_ / "out";
  // 6000 pages make the write take long enough to be caught part way through.
  const std::string body = fmt::format(
      R"({{"outputDirBase":{},"numberedPages":{{"pages":6000,"size":{{"width":210,"height":297}}}}}})",
      api::EncodeJson(out));
  const std::string target = out + "/numbered-p6000-210.0x297.0.pdf";
  // The one worker, the process that writes, is killed once the temporary
  // file holds part of the document.
  const ImposerProcess one = StartUnderUmask({"-pdf-workers", "1"});
  HttpConnection connection(one.port());
  connection.Send(
      BuildRequest("POST", "/generate-numbered", {{"Content-Type", "application/json"}}, body));
  // The loop polls every millisecond, for up to 120 s, until exactly one temporary file exists and
  // is non-empty, which shows the worker has begun writing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (true) {
    const std::vector<std::string> temps =
        fs::exists(out) ? TemporariesOf(target) : std::vector<std::string>{};
    if (temps.size() == 1 && fs::file_size(out + "/" + temps[0]) > 0) break;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no temporary file appeared";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The single child is killed with SIGKILL, which leaves its temporary file on disk and no
  // target.
  const std::vector<pid_t> writers = ChildrenOf(one.pid());
  ASSERT_EQ(writers.size(), 1u);
  ASSERT_EQ(::kill(writers[0], SIGKILL), 0);
  // The reply on the still-open connection reports the crash as 500.
  const HttpReply killed = connection.ReadReply();
  EXPECT_EQ(killed.status, 500) << killed.body;
  EXPECT_EQ(Failed(killed).message, "pdf worker ended: crashed: Killed");
  ASSERT_EQ(TemporariesOf(target).size(), 1u);
  ASSERT_FALSE(fs::exists(target));

  // A temporary file whose writer (this test) still holds it is left alone.
  const std::string held = out + "/." + fs::path(target).filename().string() + "-Held012345";
  std::ofstream(held) << "being written";
  const int held_fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held_fd, 0);
  ASSERT_EQ(::flock(held_fd, LOCK_EX), 0);

  // The rerun removes the killed worker's temporary file but leaves the locked one, so the folder
  // holds that file, the checksum and the target.
  const HttpReply reply = Post(one.port(), "/generate-numbered", body);
  ::close(held_fd);
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(PageCount(target), 6000);
  EXPECT_EQ(TempDir::EntriesOf(out),
            (std::vector<std::string>{fs::path(held).filename(),
                                      fs::path(utils::ChecksumPath(target)).filename(),
                                      fs::path(target).filename()}));
}

// A request answered from the cache still clears its job's folder of what
// killed writers left there (as another instance's would be), and leaves
// the file a live writer holds.
TEST_F(OutputFilesHttp, TemporaryFilesOfKilledWritersAreRemovedOnACacheHit) {
  const api::ImposeRequest request = A4Request();
  const HttpReply first = Impose(request);
  ASSERT_EQ(first.status, 200) << first.body;
  const auto decoded = api::DecodeJson<api::ImposeResult>(first.body);
  ASSERT_TRUE(decoded) << first.body;
  const api::ImposeResult& result = *decoded;
  const std::vector<std::string> outputs = {result.pages.filepath, result.imposed.filepath,
                                            result.sheets.filepath};
  const fs::path job = fs::path(result.sheets.filepath).parent_path();
  const auto temp_of = [&job](const std::string& target, const char* suffix) {
    return (job / ("." + fs::path(target).filename().string() + "-" + suffix)).string();
  };
  // Two stale temporaries, one with a PDF header and 1 MiB of filler and one empty, stand for what
  // killed writers leave. No process holds a lock on them.
  const std::string stale_sheets = temp_of(result.sheets.filepath, "a1B2c3D4e5");
  const std::string stale_pages = temp_of(result.pages.filepath, "Zz09Zz09Zz");
  std::ofstream(stale_sheets, std::ios::binary) << "%PDF-1.7\n" << std::string(1 << 20, 'x');
  std::ofstream(stale_pages, std::ios::binary) << "";
  const std::string held = temp_of(result.imposed.filepath, "Held012345");
  std::ofstream(held) << "being written";
  base::UniqueFd held_fd(::open(held.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(held_fd);
  ASSERT_EQ(::flock(held_fd.get(), LOCK_EX), 0);
  // The sheets file's time is taken before the second request. An unchanged time afterwards shows
  // the answer came from the cache and not from a fresh imposition.
  const long long sheets_made = ModifiedNs(result.sheets.filepath);

  const HttpReply hit = Impose(request);
  EXPECT_EQ(hit.status, 200) << hit.body;
  EXPECT_EQ(hit.body, first.body);
  EXPECT_EQ(ModifiedNs(result.sheets.filepath), sheets_made) << "not answered from the cache";
  EXPECT_FALSE(fs::exists(stale_sheets));
  EXPECT_FALSE(fs::exists(stale_pages));
  EXPECT_TRUE(fs::exists(held)) << "a live writer's file was removed";

  // Its writer gone, the next cache hit removes it too.
  held_fd = base::UniqueFd();
  EXPECT_EQ(Impose(request).body, first.body);
  std::vector<std::string> names;
  for (const std::string& output : outputs) {
    names.push_back(fs::path(output).filename());
    names.push_back(fs::path(utils::ChecksumPath(output)).filename());
  }
  // The expected entries are each output and its checksum file, sorted, so the listing must hold
  // those and nothing else.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(TempDir::EntriesOf(job), names);
}

}  // namespace
}  // namespace imposer::imposer_test

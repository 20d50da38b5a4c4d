// Hostile sources and requests through the real service: each gets an answer
// within the job bounds, the PDF work stays in the worker processes, and the
// service goes on answering everyone else.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pdf/booklet/test_sheets.hpp"
#include "server/api/codec.hpp"
#include "server/api/records.hpp"
#include "server/imposer/utils/files/test_temp_dir.hpp"
#include "server/main/test_support/http_client.hpp"
#include "server/main/test_support/impose_request.hpp"
#include "server/main/test_support/imposer_process.hpp"

namespace imposer::imposer_test {
namespace {

std::string HostileFile(const std::string& name) {
  return std::string(IMPOSER_CORPUS_DIR) + "/../hostile/" + name;
}

// The file unpacked into `dir`.
std::string Gunzipped(const utils::testing::TempDir& dir, const std::string& name) {
  const std::string out = dir / name.substr(0, name.size() - 3);
  const std::string command = fmt::format("gunzip -c '{}' > '{}'", HostileFile(name), out);
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return out;
}

// Every source page is resized (fitMaxPageSize), so that its content is read.
api::ImposeRequest Request(const std::string& source, const std::string& out_dir) {
  api::ImposeRequest request = ImposeRequestOf(source, out_dir, {.resize = "fitMaxPageSize"});
  request.overwrite = true;
  return request;
}

api::Overlay Overlay(std::string svg) {
  api::Overlay overlay;
  overlay.kind.value = "centerMarks";
  overlay.svg = std::move(svg);
  return overlay;
}

api::Error ErrorOf(const HttpReply& reply) {
  auto error = api::DecodeJson<api::Error>(reply.body);
  EXPECT_TRUE(error) << reply.body;
  return error ? *error : api::Error{};
}

// The largest resident size the process has had, in KiB.
long PeakResidentKib(int pid) {
  std::ifstream status(fmt::format("/proc/{}/status", pid));
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The processor time a process has used so far, in clock ticks; -1 once it
// is gone.
long CpuTicks(pid_t pid) {
  std::ifstream stat(fmt::format("/proc/{}/stat", pid));
  std::string text;
  if (!std::getline(stat, text)) return -1;
  // Fields after the command name, which ends at the last ')': state is the
  // 3rd field of the line, utime and stime the 14th and 15th.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    if (!std::getline(stat, text) || text.rfind(')') == std::string::npos) continue;
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string state;
    pid_t ppid = 0;
    if (fields >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
  }
  return children;
}

// The first child of `parent` seen using the processor (a tenth of a second
// of it within half a minute), or 0.
pid_t BusyChild(pid_t parent) {
  std::map<pid_t, long> before;
  for (int attempt = 0; attempt < 3000; ++attempt) {
    for (pid_t child : ChildrenOf(parent)) {
      const long ticks = CpuTicks(child);
      auto [seen, added] = before.try_emplace(child, ticks);
      if (!added && ticks - seen->second >= 10) return child;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

class PdfWorkers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Two workers whatever the machine.
    server_.emplace(ImposerProcess::Start({"-pdf-workers", "2"}));
  }
  static void TearDownTestSuite() { server_.reset(); }

  static HttpReply Call(std::string_view path, const std::string& body) {
    return Post(server_->port(), path, body);
  }
  static HttpReply Impose(const api::ImposeRequest& request) {
    return Call("/impose", api::EncodeJson(request));
  }
  static HttpReply Info(const std::string& path) {
    return Call("/info", fmt::format(R"({{"filepath":{}}})", api::EncodeJson(path)));
  }
  // A small, sound source made by the service.
  std::string Numbered(int pages) const {
    const HttpReply reply = Call(
        "/generate-numbered",
        fmt::format(
            R"({{"outputDirBase":{},"numberedPages":{{"pages":{},"size":{{"width":148,"height":210}}}}}})",
            api::EncodeJson(dir_.path()), pages));
    EXPECT_EQ(reply.status, 200) << reply.body;
    auto info = api::DecodeJson<api::PdfInfo>(reply.body);
    return info ? info->filepath : "";
  }
  // The service still does PDF work.
  void ExpectServing() const {
    ASSERT_TRUE(server_->Running());
    const HttpReply reply = Info(Numbered(2));
    EXPECT_EQ(reply.status, 200) << reply.body;
  }

  static std::optional<ImposerProcess> server_;
  utils::testing::TempDir dir_;
};
std::optional<ImposerProcess> PdfWorkers::server_;

// Sources that once took the whole service down are now served.
TEST_F(PdfWorkers, DeepAndSelfReferringSourcesAreServed) {
  struct Case {
    std::string file;
    bool gzipped;
    // Imposing the chain of forms copies 20000 of them, which takes seconds;
    // reading it is what once overflowed the stack.
    bool impose;
  };
  for (const Case& c : {Case{"res_to_pages.pdf", false, true}, Case{"deep50000.pdf.gz", true, true},
                        Case{"formchain20000.pdf.gz", true, false}}) {
    SCOPED_TRACE(c.file);
    const std::string source = c.gzipped ? Gunzipped(dir_, c.file) : HostileFile(c.file);
    const HttpReply info = Info(source);
    EXPECT_EQ(info.status, 200) << info.body;
    if (!c.impose) continue;
    api::ImposeRequest request = Request(source, dir_ / "out");
    const HttpReply imposed = Impose(request);
    EXPECT_EQ(imposed.status, 200) << imposed.body;
    // With bleed the pages file is made on a second thread, which reads the
    // source again: it recurses as deep as the job's own.
    request.imposition.prepress = api::Prepress{.bleed = 3.0};
    const HttpReply with_bleed = Impose(request);
    EXPECT_EQ(with_bleed.status, 200) << with_bleed.body;
  }
  ExpectServing();
}

// Pages whose resources name a page-tree object, or hold one: resized onto a
// smaller page, with and without bleed, they impose into sound sheets.
TEST_F(PdfWorkers, PageTreeObjectsNamedAsResourcesImpose) {
  for (const std::string file : {"res_to_pages.pdf", "res_is_pages.pdf"}) {
    for (const bool bleed : {false, true}) {
      SCOPED_TRACE(file + (bleed ? " with bleed" : ""));
      api::ImposeRequest request = ImposeRequestOf(
          HostileFile(file), dir_ / "out", {.page = {148, 210}, .resize = "fitMaxPageSize"});
      if (bleed) request.imposition.prepress = api::Prepress{.bleed = 3.0};
      const HttpReply reply = Impose(request);
      ASSERT_EQ(reply.status, 200) << reply.body;
      auto result = api::DecodeJson<api::ImposeResult>(reply.body);
      ASSERT_TRUE(result) << reply.body;
      EXPECT_EQ(booklet::testing::QpdfCheckProblems(result->sheets.filepath), "");
    }
  }
  ExpectServing();
}

// A worker that crashes mid-job ends alone: the client is told so, nothing
// of the job stands under the sheets file's name, and the next job gets a
// new worker. The crash is a SIGSEGV sent to the worker once it is seen busy
// with an overlay that takes seconds to draw.
TEST_F(PdfWorkers, ACrashEndsTheWorkerNotTheService) {
  api::ImposeRequest slow = Request(Numbered(4), dir_ / "out");
  slow.imposition.overlays = std::vector<api::Overlay>{Overlay(std::string(kSlowOverlaySvg))};
  std::future<HttpReply> slow_reply = std::async(std::launch::async, [&] { return Impose(slow); });
  const pid_t busy = BusyChild(server_->pid());
  ASSERT_GT(busy, 0) << "no worker was seen busy";
  ASSERT_EQ(::kill(busy, SIGSEGV), 0);
  const HttpReply reply = slow_reply.get();
  ASSERT_EQ(reply.status, 500) << reply.body;
  const api::Error error = ErrorOf(reply);
  EXPECT_EQ(error.message, "pdf worker ended: crashed: Segmentation fault");
  EXPECT_EQ(error.kind, api::OptErrorKind("pdfWorkerEnded"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_ / "out"))
    EXPECT_FALSE(entry.is_regular_file() && entry.path().filename().string().starts_with("sheets-"))
        << entry.path();
  ExpectServing();
}

// A content stream that inflates to 1 GiB fails on the decoding bound, and
// the serving process never holds the data.
TEST_F(PdfWorkers, ADecompressionBombFailsWithoutTouchingTheServer) {
  const HttpReply reply = Impose(Request(HostileFile("bomb1g2.pdf"), dir_ / "out"));
  ASSERT_EQ(reply.status, 500) << reply.body;
  EXPECT_NE(ErrorOf(reply).message.find("decodes to more than"), std::string::npos) << reply.body;
  EXPECT_LT(PeakResidentKib(server_->pid()), 200 * 1024);
  ExpectServing();
}

// A file of 1 GiB is refused before any of it is read.
TEST_F(PdfWorkers, AnOversizedSourceIsRefusedUnread) {
  const std::string sparse = dir_ / "sparse.pdf";
  { std::ofstream(sparse) << "%PDF-1.4\n"; }
  std::filesystem::resize_file(sparse, std::uintmax_t{1} << 30);
  const HttpReply reply = Info(sparse);
  ASSERT_EQ(reply.status, 500) << reply.body;
  EXPECT_EQ(ErrorOf(reply).message,
            fmt::format("read {}: file of 1073741824 bytes is too large: sources must "
                        "be smaller than 1 GiB",
                        sparse));
  EXPECT_LT(PeakResidentKib(server_->pid()), 200 * 1024);
}

// A job that runs past the wall time is ended; meanwhile the other worker
// answers.
TEST_F(PdfWorkers, AJobPastItsTimeIsEndedWhileOthersAreServed) {
  // A service of its own, with a wall time that a test can wait out.
  const ImposerProcess short_jobs =
      ImposerProcess::Start({"-pdf-workers", "2", "-pdf-wall-seconds", "4"});
  const auto call = [&](std::string_view path, const std::string& body) {
    return Post(short_jobs.port(), path, body);
  };
  api::ImposeRequest slow = Request(Numbered(4), dir_ / "out");
  slow.imposition.overlays = std::vector<api::Overlay>{Overlay(std::string(kSlowOverlaySvg))};
  std::future<HttpReply> slow_reply =
      std::async(std::launch::async, [&] { return call("/impose", api::EncodeJson(slow)); });
  // Wait until the slow job holds its worker.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const HttpReply info =
      call("/info", fmt::format(R"({{"filepath":{}}})", api::EncodeJson(Numbered(1))));
  EXPECT_EQ(info.status, 200) << info.body;
  EXPECT_EQ(slow_reply.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "the slow job should still be running";
  const HttpReply ended = slow_reply.get();
  ASSERT_EQ(ended.status, 500) << ended.body;
  EXPECT_EQ(ErrorOf(ended).message, "pdf worker ended: time limit of 4 s exceeded");
  const HttpReply after =
      call("/info", fmt::format(R"({{"filepath":{}}})", api::EncodeJson(Numbered(1))));
  EXPECT_EQ(after.status, 200) << after.body;
}

// Overlays are drawn in the worker: after large resizes every one still
// converts, and a request holds at most 256 of them.
TEST_F(PdfWorkers, OverlaysAreBoundedInCountNotByEarlierJobs) {
  api::ImposeRequest large = Request(Numbered(64), dir_ / "out");
  large.imposition.pageSize = {1000, 1414};
  large.imposition.sheetSize = {2040, 2880};
  for (int i = 0; i < 2; ++i) {
    const HttpReply reply = Impose(large);
    ASSERT_EQ(reply.status, 200) << reply.body;
  }
  api::ImposeRequest overlaid = Request(Numbered(8), dir_ / "out");
  overlaid.imposition.overlays =
      std::vector<api::Overlay>(10, Overlay(R"(<rect x="2" y="2" width="6" height="6"/>)"));
  const HttpReply drawn = Impose(overlaid);
  EXPECT_EQ(drawn.status, 200) << drawn.body;

  overlaid.imposition.overlays->resize(257, Overlay(R"(<rect width="1" height="1"/>)"));
  const HttpReply refused = Impose(overlaid);
  ASSERT_EQ(refused.status, 500) << refused.body;
  EXPECT_EQ(ErrorOf(refused).message,
            "validation: overlay count 257 exceeds the maximum of 256 overlays");
}

}  // namespace
}  // namespace imposer::imposer_test

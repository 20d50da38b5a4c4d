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

#include "base/memory_bound.hpp"
#include "server/api/codec.hpp"
#include "server/api/records.hpp"
#include "testing/base/command.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/http/http_client.hpp"
#include "testing/http/impose_request.hpp"
#include "testing/http/imposer_process.hpp"
#include "testing/http/worker_processes.hpp"
#include "testing/pdf/sheets.hpp"

namespace imposer::imposer_test {
namespace {

// A worker's address space bound that a small job fits in, but not a
// content stream inflated to its bound.
constexpr int kSmallMemoryMib = 1300;

std::string HostileFile(const std::string& name) {
  return std::string(IMPOSER_CORPUS_DIR) + "/../hostile/" + name;
}

// The file unpacked into `dir`.
std::string Gunzipped(const testing::TempDir& dir, const std::string& name) {
  const std::string out = dir / name.substr(0, name.size() - 3);
  const std::string command = fmt::format("gunzip -c '{}' > '{}'", HostileFile(name), out);
  const testing::CommandRun unpacked = testing::RunCommand(command);
  EXPECT_TRUE(unpacked.Succeeded()) << unpacked.Failure();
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

// The number after `field` ("VmHWM:") in the process's status, or -1 when
// the kernel gives none.
long StatusNumber(int pid, std::string_view field) {
  std::ifstream status(fmt::format("/proc/{}/status", pid));
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field)) return std::stol(line.substr(field.size()));
  return -1;
}

// The largest resident size the process has had, in KiB.
long PeakResidentKib(int pid) { return StatusNumber(pid, "VmHWM:"); }

// The value of the unlabelled sample `name` in the service's /metrics, or -1
// when it has none.
double MetricOf(int port, std::string_view name) {
  const HttpReply reply = Send(port, "GET", "/metrics", {});
  EXPECT_EQ(reply.status, 200) << reply.body;
  std::istringstream lines(reply.body);
  for (std::string line; std::getline(lines, line);)
    if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ' ')
      return std::stod(line.substr(name.size() + 1));
  ADD_FAILURE() << "no sample " << name << " in\n" << reply.body;
  return -1;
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
  testing::TempDir dir_;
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
      EXPECT_EQ(testing::QpdfCheckProblems(result->sheets.filepath), "");
    }
  }
  ExpectServing();
}

// A PDF of the objects given, numbered from 1 (the catalogue first), with a
// cross-reference table of where they start: the objects may be malformed,
// the file around them is not.
std::string RawPdf(const std::vector<std::string>& objects) {
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += fmt::format("{} 0 obj\n{}\n", i + 1, objects[i]);
  }
  const std::size_t xref = out.size();
  out += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
  for (const std::size_t offset : offsets) out += fmt::format("{:010} 00000 n \n", offset);
  out += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n",
                     objects.size() + 1, xref);
  return out;
}

// The decompression bomb's stream as the content of a page turned a quarter:
// a turned page's content is decoded into memory to be turned, where an
// unturned page's is only counted.
std::string TurnedBomb(const testing::TempDir& dir) {
  const std::string bomb = testing::ReadFileBytes(HostileFile("bomb1g2.pdf"));
  const std::string dict = "<< /Length 1838 /Filter [/FlateDecode /FlateDecode] >>\nstream\n";
  const std::size_t data = bomb.find(dict) + dict.size();
  const std::string stream = bomb.substr(data, bomb.find("\nendstream", data) - data);
  return dir.Write(
      "turned-bomb.pdf",
      RawPdf({"<< /Type /Catalog /Pages 2 0 R >>\nendobj",
              "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj",
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Rotate 90 /Contents 4 0 R "
              ">>\nendobj",
              fmt::format("<< /Length {} /Filter [/FlateDecode /FlateDecode] >>\nstream\n{}\n"
                          "endstream\nendobj",
                          stream.size(), stream)}));
}

// Objects of the wrong kind where a page expects resources, contents, a
// parent or annotations, and objects copied into a page's dictionary after a
// lost endobj (the shapes structure-aware fuzzing makes): each source
// imposes, with and without bleed, or fails with the reader's error; no
// worker ends.
TEST_F(PdfWorkers, WrongKindObjectsImposeOrFailClearly) {
  const std::string catalogue = "<< /Type /Catalog /Pages 2 0 R >>\nendobj";
  const std::string tree = "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>\nendobj";
  const std::string page =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 5 0 R /Resources << >> >>";
  const std::string content =
      "<< /Length 27 >>\nstream\n0 0 1 rg 10 10 100 100 re f\nendstream\nendobj";
  const std::string page_head = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] ";
  struct Case {
    std::string name;
    std::string first_page;   // object 3
    std::string second_page;  // object 4
    std::string error;        // empty: it imposes
  };
  const Case cases[] = {
      {"a page object copied into another's dictionary, its endobj lost",
       page_head + "/Contents 5 0 R 4 0 obj " + page + " endobj >>", page + "\nendobj", ""},
      {"a page dictionary as resources", page_head + "/Contents 5 0 R /Resources " + page + " >>",
       page + "\nendobj", ""},
      {"a page as resources and annotation, a copy of it after a lost endobj",
       page_head + "/Contents 5 0 R /Annots [4 0 R] /Resources 4 0 R >> 4 0 obj " + page,
       page + "\nendobj", ""},
      {"a page as its own parent and the resources of another",
       page_head + "/Contents 5 0 R /Resources << /XObject << /Fx 4 0 R >> >> >>\nendobj",
       "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 595 842] /Contents 5 0 R /Resources 3 0 R "
       ">>\nendobj",
       ""},
      {"the page tree and a page as contents",
       page_head + "/Contents [2 0 R 3 0 R] /Resources << >> >>\nendobj", page + "\nendobj",
       "make pages: could not reisze original pdf onto pages: vexlor: page 1: content is not a "
       "stream"},
  };
  for (const Case& c : cases) {
    const std::string source =
        dir_.Write("wrong.pdf", RawPdf({catalogue, tree, c.first_page, c.second_page, content}));
    for (const bool bleed : {false, true}) {
      SCOPED_TRACE(c.name + (bleed ? ", with bleed" : ""));
      api::ImposeRequest request =
          ImposeRequestOf(source, dir_ / "out", {.page = {148, 210}, .resize = "fitMaxPageSize"});
      request.overwrite = true;
      if (bleed) request.imposition.prepress = api::Prepress{.bleed = 3.0};
      const HttpReply reply = Impose(request);
      if (c.error.empty()) {
        EXPECT_EQ(reply.status, 200) << reply.body;
      } else {
        ASSERT_EQ(reply.status, 500) << reply.body;
        EXPECT_EQ(ErrorOf(reply).message, c.error);
      }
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
  EXPECT_EQ(error.kind, api::OptErrorKind(api::ErrorKind("pdfWorkerEnded")));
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
  const std::string info_body = fmt::format(R"({{"filepath":{}}})", api::EncodeJson(Numbered(1)));
  std::future<HttpReply> slow_reply =
      std::async(std::launch::async, [&] { return call("/impose", api::EncodeJson(slow)); });
  ASSERT_GT(BusyChild(short_jobs.pid()), 0) << "the slow job never held its worker";
  const HttpReply info = call("/info", info_body);
  EXPECT_EQ(info.status, 200) << info.body;
  EXPECT_EQ(slow_reply.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "the slow job should still be running";
  const HttpReply ended = slow_reply.get();
  ASSERT_EQ(ended.status, 500) << ended.body;
  EXPECT_EQ(ErrorOf(ended).message, "pdf worker ended: time limit of 4 s exceeded");
  const HttpReply after = call("/info", info_body);
  EXPECT_EQ(after.status, 200) << after.body;
}

// Each bound, set small by its flag, ends the job that reaches it with its
// own answer; the service, with one worker, then serves the next job.
TEST_F(PdfWorkers, EachBoundEndsTheJobThatReachesItAndTheServiceGoesOn) {
  const std::string source = Numbered(4);
  api::ImposeRequest slow = Request(source, dir_ / "out");
  slow.imposition.overlays = std::vector<api::Overlay>{Overlay(std::string(kSlowOverlaySvg))};
  // Overlays of a fraction of a second each: they add up past the budget,
  // and the rest are not begun.
  api::ImposeRequest many = Request(source, dir_ / "out");
  many.imposition.overlays = std::vector<api::Overlay>(
      64, Overlay(R"svg(<filter id="f"><feTurbulence baseFrequency="0.9" numOctaves="4"/>)svg"
                  R"svg(</filter><rect width="450" height="640" filter="url(#f)"/>)svg"));
  struct Case {
    std::vector<std::string> flags;
    std::string path;
    std::string body;
    std::string message;
  };
  std::vector<Case> cases = {
      {{"-pdf-cpu-seconds", "1"},
       "/impose",
       api::EncodeJson(slow),
       "pdf worker ended: processor time limit of 1 s exceeded"},
      {{"-pdf-overlay-seconds", "1"},
       "/impose",
       api::EncodeJson(many),
       "make sheets: overlays took longer than 1 s to draw"},
  };
  if (base::kMemoryBoundApplies) {
    // Above what a worker maps for its first job (its 1 GiB stack included),
    // below that and the 128 MiB a content stream may inflate to.
    cases.push_back(
        {{"-pdf-memory-mib", std::to_string(kSmallMemoryMib)},
         "/impose",
         api::EncodeJson(Request(TurnedBomb(dir_), dir_ / "out")),
         fmt::format("pdf worker ended: out of memory (bound {} MiB)", kSmallMemoryMib)});
  }
  const std::string info = fmt::format(R"({{"filepath":{}}})", api::EncodeJson(source));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags.front());
    std::vector<std::string> flags = c.flags;
    flags.insert(flags.end(), {"-pdf-workers", "1"});
    const ImposerProcess bounded = ImposerProcess::Start(flags);
    const HttpReply ended = Post(bounded.port(), c.path, c.body);
    ASSERT_EQ(ended.status, 500) << ended.body;
    EXPECT_EQ(ErrorOf(ended).message, c.message);
    const HttpReply next = Post(bounded.port(), "/info", info);
    EXPECT_EQ(next.status, 200) << next.body;
  }
}

// With one worker, a second job waits while the first holds it: no second
// worker starts, and the waiting job is served once the first job's worker
// has ended. The first job's worker is stopped, so that it holds on for as
// long as the test looks. The metrics show the job waiting while it waits,
// and its wait once it has a worker: at least the time the test saw it wait.
TEST_F(PdfWorkers, ASecondJobWaitsForTheOnlyWorker) {
  const ImposerProcess one = ImposerProcess::Start({"-pdf-workers", "1"});
  api::ImposeRequest slow = Request(Numbered(4), dir_ / "out");
  slow.imposition.overlays = std::vector<api::Overlay>{Overlay(std::string(kSlowOverlaySvg))};
  const std::string info = fmt::format(R"({{"filepath":{}}})", api::EncodeJson(Numbered(1)));
  std::future<HttpReply> slow_reply = std::async(
      std::launch::async, [&] { return Post(one.port(), "/impose", api::EncodeJson(slow)); });
  const pid_t busy = BusyChild(one.pid());
  ASSERT_GT(busy, 0) << "the slow job never held its worker";
  ASSERT_EQ(::kill(busy, SIGSTOP), 0);
  const double waits_before = MetricOf(one.port(), "imposer_pdf_job_wait_seconds_count");
  const double waited_before = MetricOf(one.port(), "imposer_pdf_job_wait_seconds_sum");
  EXPECT_EQ(MetricOf(one.port(), "imposer_pdf_jobs_waiting"), 0);
  EXPECT_EQ(MetricOf(one.port(), "imposer_pdf_jobs_running"), 1);

  std::future<HttpReply> waiting =
      std::async(std::launch::async, [&] { return Post(one.port(), "/info", info); });
  EXPECT_EQ(waiting.wait_for(std::chrono::seconds(1)), std::future_status::timeout)
      << "the second job was served while the only worker was busy";
  EXPECT_EQ(ChildrenOf(one.pid()), std::vector<pid_t>{busy});
  // The request may still be on its way; it cannot be served while the worker is stopped.
  double jobs_waiting = 0;
  for (int tries = 0; tries < 300 && jobs_waiting == 0; ++tries) {
    jobs_waiting = MetricOf(one.port(), "imposer_pdf_jobs_waiting");
    if (jobs_waiting == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const auto seen_waiting = std::chrono::steady_clock::now();
  EXPECT_EQ(jobs_waiting, 1);
  EXPECT_EQ(MetricOf(one.port(), "imposer_pdf_jobs_running"), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  const auto freed = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(busy, SIGKILL), 0);
  const HttpReply ended = slow_reply.get();
  EXPECT_EQ(ended.status, 500) << ended.body;
  EXPECT_EQ(ErrorOf(ended).message, "pdf worker ended: crashed: Killed");
  const HttpReply served = waiting.get();
  EXPECT_EQ(served.status, 200) << served.body;

  EXPECT_EQ(MetricOf(one.port(), "imposer_pdf_jobs_waiting"), 0);
  EXPECT_EQ(MetricOf(one.port(), "imposer_pdf_jobs_running"), 0);
  EXPECT_EQ(MetricOf(one.port(), "imposer_pdf_job_wait_seconds_count"), waits_before + 1);
  EXPECT_GE(MetricOf(one.port(), "imposer_pdf_job_wait_seconds_sum") - waited_before,
            std::chrono::duration<double>(freed - seen_waiting).count());
}

// A worker that took hundreds of MB for a job keeps, once idle, at most the
// 64 MiB of freed memory it may keep for its next job beyond what it held
// before, and the kernel may not fill the pages it gave back into huge pages
// again while it is idle.
TEST_F(PdfWorkers, AnIdleWorkerGivesBackWhatABigJobTook) {
  constexpr long kKeptKib = 64 << 10;
  const ImposerProcess one = ImposerProcess::Start({"-pdf-workers", "1"});
  const std::string info = fmt::format(R"({{"filepath":{}}})", api::EncodeJson(Numbered(1)));
  ASSERT_EQ(Post(one.port(), "/info", info).status, 200);
  const std::vector<pid_t> workers = ChildrenOf(one.pid());
  ASSERT_EQ(workers.size(), 1u);
  const pid_t worker = workers.front();
  const long idle_kib = StatusNumber(worker, "VmRSS:");

  const HttpReply big = Post(
      one.port(), "/generate-numbered",
      fmt::format(
          R"({{"outputDirBase":{},"numberedPages":{{"pages":20000,"size":{{"width":210,"height":297}}}}}})",
          api::EncodeJson(dir_.path())));
  ASSERT_EQ(big.status, 200) << big.body;
  // A worker gives back after answering, before it takes the next job.
  ASSERT_EQ(Post(one.port(), "/info", info).status, 200);
  ASSERT_EQ(ChildrenOf(one.pid()), workers);
  ASSERT_GT(PeakResidentKib(worker) - idle_kib, kKeptKib) << "the job took too little to tell";
  EXPECT_LE(StatusNumber(worker, "VmRSS:") - idle_kib, kKeptKib);
  if (const long huge_pages = StatusNumber(worker, "THP_enabled:"); huge_pages >= 0)
    EXPECT_EQ(huge_pages, 0);
}

// Workers end with their server, even one killed outright that cannot end
// them itself, a worker busy with a job among them.
TEST_F(PdfWorkers, WorkersEndWhenTheServerIsKilled) {
  std::optional<ImposerProcess> doomed = ImposerProcess::Start();
  api::ImposeRequest slow = Request(Numbered(4), dir_ / "out");
  slow.imposition.overlays = std::vector<api::Overlay>{Overlay(std::string(kSlowOverlaySvg))};
  std::future<HttpReply> slow_reply = std::async(
      std::launch::async, [&] { return Post(doomed->port(), "/impose", api::EncodeJson(slow)); });
  const pid_t busy = BusyChild(doomed->pid());
  ASSERT_GT(busy, 0) << "the slow job never held its worker";
  const std::vector<pid_t> workers = ChildrenOf(doomed->pid());

  ASSERT_EQ(::kill(doomed->pid(), SIGKILL), 0);
  for (const pid_t worker : workers)
    EXPECT_TRUE(Ends(worker, std::chrono::seconds(60))) << "worker " << worker << " outlived it";
  doomed.reset();
  EXPECT_THROW(slow_reply.get(), std::runtime_error) << "the killed server answered";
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

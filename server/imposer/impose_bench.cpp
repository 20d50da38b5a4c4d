// Whole impositions (pages, imposed and sheets files) of three job-sized
// documents, 4-up booklet onto a larger sheet with two overlays, each against
// `qpdf --stream-data=preserve` rewriting the same source in the same run.
// Counters: the imposition's time (wall clock and processor) as a multiple of qpdf's, each output
// file's size as a fraction of the source's, and the process's peak resident memory. The sources
// are made once into a folder of their own, so that a run of one benchmark per process
// (bench/impose.sh) measures only the imposition's peak.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>

#include "base/alongside_job.hpp"
#include "base/release_later.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "server/imposer/pipeline.hpp"
#include "server/imposer/plan.hpp"
#include "server/imposer/utils/numbered/blank_pdf.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "testing/base/command.hpp"
#include "testing/base/hand_written_pdf.hpp"

namespace {

namespace fs = std::filesystem;
using imposer::testing::RunCommand;
using Clock = std::chrono::steady_clock;

const fs::path& SourceDir() {
  static const fs::path dir = [] {
    fs::path path = fs::temp_directory_path() / "imposer-impose-bench";
    fs::create_directories(path);
    return path;
  }();
  return dir;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A PDF of A4 pages, each filled by one of the given JPEG files.
std::string JpegPages(const std::vector<std::string>& jpegs, int width, int height) {
  std::vector<std::string> objects{"", ""};
  std::string kids;
  for (const std::string& jpeg : jpegs) {
    objects.push_back(
        fmt::format("<< /Type /XObject /Subtype /Image /Width {} /Height {} /ColorSpace /DeviceRGB "
                    "/BitsPerComponent 8 /Filter /DCTDecode /Length {} >>\nstream\n{}\nendstream",
                    width, height, jpeg.size(), jpeg));
    const std::size_t image = objects.size();
    const std::string draw = "q 595.276 0 0 841.89 0 0 cm /Im Do Q";
    objects.push_back(fmt::format("<< /Length {} >>\nstream\n{}\nendstream", draw.size(), draw));
    objects.push_back(
        fmt::format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.89] /Contents {} 0 R "
                    "/Resources << /XObject << /Im {} 0 R >> >> >>",
                    objects.size(), image));
    kids += fmt::format("{} 0 R ", objects.size());
  }
  objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[1] = fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, jpegs.size());
  return imposer::testing::SerialiseObjects(objects);
}

// 64 photographs' worth of JPEGs: pages of random coloured squares rendered
// by pdftoppm at 150 dpi, about 1240 x 1754 pixels each.
std::string PhotoPages(int pages) {
  const fs::path dir = SourceDir() / "jpeg";
  fs::create_directories(dir);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  imposer::testing::TestPdf pdf;
  for (int p = 0; p < pages; ++p) {
    std::string content;
    for (int square = 0; square < 3000; ++square)
      content += fmt::format("{:.3f} {:.3f} {:.3f} rg {:.1f} {:.1f} 12 12 re f\n", unit(random),
                             unit(random), unit(random), unit(random) * 595, unit(random) * 842);
    pdf.pages.push_back({.content = {content}});
  }
  WriteFile(dir / "squares.pdf", imposer::testing::Serialise(pdf));
  (void)RunCommand("pdftoppm -jpeg -jpegopt quality=85 -r 150 '" + (dir / "squares.pdf").string() +
                   "' '" + (dir / "page").string() + "'");
  std::vector<std::string> jpegs;
  for (int p = 1; p <= pages; ++p) {
    std::ifstream in(dir / fmt::format("page-{:02}.jpg", p), std::ios::binary);
    jpegs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // pdftoppm rounds 8.27 x 11.69 inches at 150 dpi to whole pixels.
  return JpegPages(jpegs, 1240, 1754);
}

struct Job {
  const char* name;
  imposer::api::Size page;
  std::function<void(const fs::path&)> make;
};

const std::vector<Job>& Jobs() {
  static const std::vector<Job> jobs{
      {"book-a5-256",
       {148, 210},
       [](const fs::path& path) {
         (void)imposer::utils::GenerateNumbered(256, "", path.string(), 148, 210);
       }},
      {"jpeg-a4-64", {210, 297}, [](const fs::path& path) { WriteFile(path, PhotoPages(64)); }},
      {"text-a4-2000",
       {210, 297},
       [](const fs::path& path) { WriteFile(path, imposer::testing::TextPagesPdf(2000)); }},
      // The largest document the service makes.
      {"text-a4-20000",
       {210, 297},
       [](const fs::path& path) { WriteFile(path, imposer::testing::TextPagesPdf(20000)); }},
      // For the repeat modes (bench/impose_http.sh): numbered tickets to cut
      // and stack, a double-sided card with a 300 x 300 pixel image to step
      // and repeat, and that card's structure alone, its sides drawing nothing.
      {"tickets-1000",
       {150, 85},
       [](const fs::path& path) {
         (void)imposer::utils::GenerateNumbered(1000, "", path.string(), 150, 85);
       }},
      {"card-85x55",
       {85, 55},
       [](const fs::path& path) {
         WriteFile(path, imposer::testing::CardPdf(imposer::vexlor::MmToPoints(85),
                                                   imposer::vexlor::MmToPoints(55), 300));
       }},
      {"card-85x55-blank",
       {85, 55},
       [](const fs::path& path) {
         WriteFile(path, imposer::testing::CardPdf(imposer::vexlor::MmToPoints(85),
                                                   imposer::vexlor::MmToPoints(55), 0,
                                                   /*blank=*/true));
       }},
  };
  return jobs;
}

fs::path Source(const Job& job) {
  const fs::path path = SourceDir() / (std::string(job.name) + ".pdf");
  if (!fs::exists(path)) job.make(path);
  return path;
}

// Makes every source, so that later runs measure the imposition alone.
void BM_MakeSources(benchmark::State& state) {
  for (auto _ : state)
    for (const Job& job : Jobs()) benchmark::DoNotOptimize(Source(job));
}
BENCHMARK(BM_MakeSources)->Iterations(1)->Unit(benchmark::kMillisecond);

imposer::api::ImposeRequest RequestFor(const Job& job, const fs::path& source,
                                       const fs::path& out) {
  imposer::api::ImposeRequest request;
  request.filepath = source.string();
  request.outputDirBase = out.string();
  request.overwrite = true;
  imposer::api::Imposition& i = request.imposition;
  i.nup = 4;
  i.variantId = "";
  i.pageSize = job.page;
  i.sheetSize = {job.page.width * 2 + 40, job.page.height * 2 + 40};
  i.impositionMode.value = "booklet";
  i.binding.value = "side";
  i.duplex.value = "long";
  i.resizeMode.value = "usePdfSize";
  std::string marks;
  for (int x = 0; x <= 300; x += 50)
    marks += fmt::format("<path d=\"M{} 0 v10\" stroke=\"black\" stroke-width=\"0.3\"/>", x);
  i.overlays = std::vector<imposer::api::Overlay>{
      {.kind = imposer::api::OverlayType("centerMarks"), .svg = marks},
      {.kind = imposer::api::OverlayType("sheetNumbers"),
       .svg = R"(<text x="10" y="20" font-family="Helvetica" font-size="6">Sheet</text>)"}};
  return request;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// User and system time of this process (who = RUSAGE_SELF) or of its ended
// children (RUSAGE_CHILDREN), in seconds.
double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_Impose(benchmark::State& state, std::size_t index) {
  const Job& job = Jobs()[index];
  const fs::path source = Source(job);
  const fs::path out = SourceDir() / "out";
  const fs::path rewritten = SourceDir() / "qpdf-out.pdf";
  const imposer::api::ImposeRequest request = RequestFor(job, source, out);

  double qpdf = 0, impose = 0, qpdf_cpu = 0;
  imposer::Plan last;
  // All of this process's processor time is the imposition's, its threads'
  // included (a document's memory is given back after the answer, on
  // another thread); qpdf's is its children's.
  const double cpu_start = CpuSeconds(RUSAGE_SELF);
  for (auto _ : state) {
    // As in a PDF worker, what the imposition leaves is given back after it answers.
    imposer::base::DeferredReleases releases;
    const auto start = Clock::now();
    auto result = [&request] {
      const imposer::base::JobsSideWork side_work;  // over before the answer, as there
      return imposer::GeneratePagesAndImpose(request);
    }();
    const auto imposed = Clock::now();
    if (!result) {
      state.SkipWithError(result.error().text().c_str());
      return;
    }
    last = *result;
    state.PauseTiming();
    releases.ReleaseNow();
    const double children_before = CpuSeconds(RUSAGE_CHILDREN);
    const imposer::testing::CommandRun run = RunCommand(
        "qpdf --stream-data=preserve '" + source.string() + "' '" + rewritten.string() + "'");
    if (!run.Succeeded()) state.SkipWithError(run.Failure().c_str());
    qpdf_cpu += CpuSeconds(RUSAGE_CHILDREN) - children_before;
    qpdf += Seconds(Clock::now() - imposed);
    impose += Seconds(imposed - start);
    state.ResumeTiming();
  }
  const double impose_cpu = CpuSeconds(RUSAGE_SELF) - cpu_start;
  const double source_bytes = static_cast<double>(fs::file_size(source));
  state.counters["x_qpdf"] = impose / qpdf;
  // The same in processor time: the service syncs each file to disk before
  // renaming it into place, qpdf does not, so on a slow disk the wall-clock
  // ratio is mostly waiting for three synced files against one unsynced.
  state.counters["x_qpdf_cpu"] = impose_cpu / qpdf_cpu;
  state.counters["source_MB"] = source_bytes / 1e6;
  state.counters["pages_vs_src"] =
      static_cast<double>(fs::file_size(last.pages.path)) / source_bytes;
  state.counters["imposed_vs_src"] =
      static_cast<double>(fs::file_size(last.imposed.path)) / source_bytes;
  state.counters["sheets_vs_src"] =
      static_cast<double>(fs::file_size(last.sheets.path)) / source_bytes;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK_CAPTURE(BM_Impose, book_a5_256, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Impose, jpeg_a4_64, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Impose, text_a4_2000, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Impose, text_a4_20000, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Where the time of one BM_Impose imposition goes, stage by stage, each as
// the service runs it (files written, synced and renamed into place):
// opening and parsing the source, planning (the source's digest), and the
// pages, imposed and sheets files; the sheets stage as building the sheets
// and writing them. Counters: milliseconds per stage, mean over iterations.
// bench/impose_breakdown.sh splits the writing further.
void BM_ImposeStages(benchmark::State& state, std::size_t index) {
  const Job& job = Jobs()[index];
  const imposer::api::ImposeRequest request =
      RequestFor(job, Source(job), SourceDir() / "out-stages");
  constexpr const char* kStages[] = {"read",    "plan",         "pages",
                                     "imposed", "sheets_build", "sheets_write"};
  double seconds[std::size(kStages)] = {};
  const auto fail = [&state](const imposer::base::Error& error) {
    state.SkipWithError(error.text().c_str());
  };
  for (auto _ : state) {
    imposer::base::DeferredReleases releases;  // given back after the answer, untimed
    std::optional<imposer::base::JobsSideWork> side_work(std::in_place);
    auto at = Clock::now();
    const auto lap = [&at, &seconds](std::size_t stage) {
      const auto now = Clock::now();
      seconds[stage] += Seconds(now - at);
      at = now;
    };
    auto source = imposer::utils::ReadPdf(request.filepath);
    if (!source) return fail(source.error());
    lap(0);
    auto plan = imposer::MakePlan(request, *source);
    if (!plan) return fail(plan.error());
    lap(1);
    auto pages = imposer::MakePages(*plan, std::move(*source));
    if (!pages) return fail(pages.error());
    if (auto written = pages->Finish(); !written) return fail(written.error());
    lap(2);
    auto imposed = imposer::MakeImposed(*plan, std::move(pages->doc));
    if (!imposed) return fail(imposed.error());
    lap(3);
    auto sheets = imposer::BuildSheets(*plan, std::move(*imposed));
    if (!sheets || !*sheets)
      return fail(sheets ? imposer::base::Error("no sheets built") : sheets.error());
    lap(4);
    if (auto written = imposer::WriteSheets(*plan, std::move(**sheets),
                                            [] { return imposer::base::Result<void>{}; });
        !written)
      return fail(written.error());
    side_work.reset();
    lap(5);
  }
  const double n = static_cast<double>(state.iterations());
  for (std::size_t stage = 0; stage < std::size(kStages); ++stage)
    state.counters[fmt::format("ms_{}", kStages[stage])] = seconds[stage] / n * 1e3;
}
BENCHMARK_CAPTURE(BM_ImposeStages, book_a5_256, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImposeStages, jpeg_a4_64, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImposeStages, text_a4_2000, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImposeStages, text_a4_20000, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same imposition with prepress (bleed 3 mm, creep 1 mm, every mark) and
// without it, alternating, on a sheet with room for the marks. Counter
// x_plain: the prepress imposition's time as a multiple of the plain one's.
void BM_ImposePrepress(benchmark::State& state, std::size_t index) {
  const Job& job = Jobs()[index];
  const fs::path source = Source(job);
  imposer::api::ImposeRequest plain = RequestFor(job, source, SourceDir() / "out-plain");
  plain.imposition.sheetSize = {job.page.width * 2 + 80, job.page.height * 2 + 80};
  imposer::api::ImposeRequest prepress = plain;
  prepress.outputDirBase = (SourceDir() / "out-prepress").string();
  prepress.imposition.prepress =
      imposer::api::Prepress{.bleed = 3.0,
                             .creep = 1.0,
                             .marks = imposer::api::PrepressMarks{
                                 .crop = true, .fold = true, .registration = true, .slug = true}};

  double plain_seconds = 0, prepress_seconds = 0;
  for (auto _ : state) {
    for (const auto* request : {&plain, &prepress}) {
      imposer::base::DeferredReleases releases;  // given back after the answer, untimed
      const auto start = Clock::now();
      if (auto result = imposer::GeneratePagesAndImpose(*request); !result) {
        state.SkipWithError(result.error().text().c_str());
        return;
      }
      (request == &plain ? plain_seconds : prepress_seconds) += Seconds(Clock::now() - start);
    }
  }
  state.counters["x_plain"] = prepress_seconds / plain_seconds;
}
BENCHMARK_CAPTURE(BM_ImposePrepress, book_a5_256, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImposePrepress, jpeg_a4_64, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImposePrepress, text_a4_2000, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What overlays add to an imposition: the book imposed with 0, 1 and 4
// overlays, alternating. Each iteration draws overlays it has not drawn
// before (a number of its own in each SVG), and then the same ones again, as
// a print shop sends the same marks with every job. Counters: the mean time
// of each in milliseconds, and per overlay beyond none (new and repeated).
void BM_OverlayCost(benchmark::State& state) {
  const Job& job = Jobs()[0];
  const fs::path source = Source(job);
  imposer::api::ImposeRequest request = RequestFor(job, source, SourceDir() / "out-overlays");
  const auto overlays = [](int count, int round) {
    std::vector<imposer::api::Overlay> list;
    for (int i = 0; i < count; ++i)
      list.push_back({.kind = imposer::api::OverlayType("marks"),
                      .svg = fmt::format(R"(<text x="10" y="{}" font-family="Helvetica" )"
                                         R"(font-size="6">Overlay {} of round {}</text>)"
                                         R"(<path d="M0 0 L50 {}" stroke="black"/>)",
                                         20 + i * 10, i, round, 10 + i)});
    return list;
  };
  constexpr int kCounts[] = {0, 1, 4};
  double seconds[3] = {}, repeated[3] = {};
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int c = 0; c < 3; ++c)
      for (double* total : {&seconds[c], &repeated[c]}) {
        request.imposition.overlays = overlays(kCounts[c], round);
        imposer::base::DeferredReleases releases;  // given back after the answer, untimed
        const auto start = Clock::now();
        if (auto result = imposer::GeneratePagesAndImpose(request); !result) {
          state.SkipWithError(result.error().text().c_str());
          return;
        }
        *total += Seconds(Clock::now() - start);
      }
  }
  const double n = static_cast<double>(state.iterations());
  for (int c = 0; c < 3; ++c)
    state.counters[fmt::format("ms_{}", kCounts[c])] = seconds[c] / n * 1e3;
  state.counters["ms_per_new_overlay"] = (seconds[2] - seconds[0]) / n * 1e3 / 4;
  state.counters["ms_per_repeated_overlay"] = (repeated[2] - repeated[0]) / n * 1e3 / 4;
}
BENCHMARK(BM_OverlayCost)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

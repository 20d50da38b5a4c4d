// Numbered documents, resizing and overlays on documents of a real job's
// size, each against `qpdf --stream-data=preserve` rewriting a comparable
// file (the one the operation makes, or its source) in the same run. Times
// are wall-clock, since the service's writes are synced to disk and qpdf's are
// not. Peak memory is the process's maximum resident size: run one benchmark
// per process with --benchmark_filter to read it for one operation (qpdf's
// own peak needs /usr/bin/time, as a spawned child reports its parent's).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "server/imposer/overlays.hpp"
#include "server/imposer/pdf_resize/resize_pdf.hpp"
#include "server/imposer/utils/numbered/blank_pdf.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "testing/base/command.hpp"
#include "testing/base/temp_dir.hpp"

namespace {

using imposer::testing::RunCommand;

const imposer::testing::TempDir& Dir() {
  static const imposer::testing::TempDir dir;
  return dir;
}

// A numbered A4 document of `pages` pages, made once.
std::string Numbered(int pages) {
  const std::string path = Dir() / ("numbered-" + std::to_string(pages) + ".pdf");
  if (!std::filesystem::exists(path))
    (void)imposer::utils::GenerateNumbered(pages, "", path, 210, 297);
  return path;
}

const std::vector<imposer::api::Overlay>& TwoOverlays() {
  static const std::vector<imposer::api::Overlay> overlays = [] {
    std::string marks;
    for (int x = 0; x <= 450; x += 50)
      marks += "<path d=\"M" + std::to_string(x) + " 0 v10 M" + std::to_string(x) +
               " 310 v10\" stroke=\"black\" stroke-width=\"0.3\"/>";
    return std::vector<imposer::api::Overlay>{
        {.kind = imposer::api::OverlayType("centerMarks"), .svg = marks},
        {.kind = imposer::api::OverlayType("sheetNumbers"),
         .svg = R"(<text x="10" y="315" font-family="Helvetica" font-size="6">Sheet</text>)"}};
  }();
  return overlays;
}

// The sheets the overlay benchmark makes, written once for its baseline.
std::string OverlaidSheets() {
  const std::string path = Dir() / "overlaid-500.pdf";
  if (!std::filesystem::exists(path)) {
    auto doc = imposer::utils::CreateBlankPdf(500, "", 450, 320);
    if (doc && imposer::AddOverlays(*doc, TwoOverlays(), 450, 320))
      (void)imposer::utils::WritePdf(*doc, path);
  }
  return path;
}

void ReportPeak(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void QpdfPreserve(benchmark::State& state, const std::string& path) {
  const std::string out = Dir() / "qpdf-out.pdf";
  for (auto _ : state)
    if (const auto run = RunCommand("qpdf --stream-data=preserve '" + path + "' '" + out + "'");
        !run.Succeeded())
      state.SkipWithError(run.Failure().c_str());
}

void BM_GenerateNumbered1000(benchmark::State& state) {
  const std::string out = Dir() / "generated.pdf";
  for (auto _ : state)
    if (auto made = imposer::utils::GenerateNumbered(1000, "", out, 210, 297); !made)
      state.SkipWithError(made.error().text().c_str());
  ReportPeak(state);
}
BENCHMARK(BM_GenerateNumbered1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QpdfPreserveNumbered1000(benchmark::State& state) { QpdfPreserve(state, Numbered(1000)); }
BENCHMARK(BM_QpdfPreserveNumbered1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Read 2000 pages, stamp each onto a new page, write the result.
void BM_ResizePdf2000(benchmark::State& state) {
  const std::string source = Numbered(2000);
  const std::string out = Dir() / "resized.pdf";
  for (auto _ : state) {
    auto read = imposer::utils::ReadPdf(source);
    if (!read) {
      state.SkipWithError(read.error().text().c_str());
      break;
    }
    auto doc = imposer::pdf_resize::ResizeDocument(
        std::make_shared<const imposer::vexlor::Document>(std::move(*read)), 2000,
        [](int) { return imposer::vexlor::Anchor::Center; }, 210, 297, 190, 270, 210, 297);
    if (!doc) {
      state.SkipWithError(doc.error().text().c_str());
      break;
    }
    if (auto written = imposer::utils::WritePdf(*doc, out, imposer::utils::Checksum::kKept);
        !written)
      state.SkipWithError(written.error().text().c_str());
  }
  ReportPeak(state);
}
BENCHMARK(BM_ResizePdf2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QpdfPreserveSource2000(benchmark::State& state) { QpdfPreserve(state, Numbered(2000)); }
BENCHMARK(BM_QpdfPreserveSource2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two overlays drawn and stamped on 500 blank sheets, and the sheets written.
void BM_AddOverlays500(benchmark::State& state) {
  const std::string out = Dir() / "overlaid.pdf";
  for (auto _ : state) {
    auto doc = imposer::utils::CreateBlankPdf(500, "", 450, 320);
    if (!doc) {
      state.SkipWithError(doc.error().text().c_str());
      break;
    }
    if (auto drawn = imposer::AddOverlays(*doc, TwoOverlays(), 450, 320); !drawn) {
      state.SkipWithError(drawn.error().text().c_str());
      break;
    }
    if (auto written = imposer::utils::WritePdf(*doc, out, imposer::utils::Checksum::kKept);
        !written)
      state.SkipWithError(written.error().text().c_str());
  }
  ReportPeak(state);
}
BENCHMARK(BM_AddOverlays500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QpdfPreserveSheets500(benchmark::State& state) { QpdfPreserve(state, OverlaidSheets()); }
BENCHMARK(BM_QpdfPreserveSheets500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

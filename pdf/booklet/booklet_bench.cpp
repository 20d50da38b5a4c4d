// Imposing plus writing, against rewriting the same file with qpdf while
// keeping its streams as they are (the least any imposition must do).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pdf/booklet/booklet.hpp"
#include "pdf/vexlor/byte_sink.hpp"
#include "pdf/vexlor/document.hpp"
#include "testing/base/command.hpp"
#include "testing/base/corpus.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/pdf/reading_order.hpp"

namespace imposer::booklet {
namespace {

rusage UsageOf(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage;
}

double CpuMs(const rusage& u) {
  return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
          static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

std::string OutputPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// Written on first use, removed when the process ends.
struct GeneratedFile {
  std::string path = OutputPath("booklet-bench-2000p.pdf");
  GeneratedFile() { std::ofstream(path, std::ios::binary) << testing::TextPagesPdf(2000); }
  ~GeneratedFile() { std::remove(path.c_str()); }
};

const std::string& GeneratedPath() {
  static const GeneratedFile file;
  return file.path;
}

// The largest file of the corpus.
std::string LargestCorpusFile() {
  return testing::CorpusFile("distiller-book-352p-linearized.pdf");
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// 2-up in reading order, the last side's empty cells blank.
void ImposeAndWrite(benchmark::State& state, const std::string& path) {
  const std::string bytes = ReadAll(path);
  for (auto _ : state) {
    auto doc = vexlor::Document::Read(
        vexlor::SourceFile::InMemory(std::make_shared<const std::string>(bytes), path));
    if (!doc) state.SkipWithError(doc.error().text().c_str());
    const std::vector<Slot> slots = testing::ReadingOrder(doc->PageCount(), 2);
    if (auto done = ImposePages(*doc, {2 * 595.276, 841.89}, {.cols = 2, .rows = 1}, slots); !done)
      state.SkipWithError(done.error().text().c_str());
    std::string out;
    vexlor::StringSink sink(out);
    if (auto written = doc->Write(sink); !written)
      state.SkipWithError(written.error().text().c_str());
    std::ofstream(OutputPath("booklet-bench-imposed.pdf"), std::ios::binary) << out;
  }
  // The whole process: the source bytes, the document, the written copy.
  state.counters["peak_rss_MiB"] = static_cast<double>(UsageOf(RUSAGE_SELF).ru_maxrss) / 1024;
  std::remove(OutputPath("booklet-bench-imposed.pdf").c_str());
}

void QpdfPreserve(benchmark::State& state, const std::string& path) {
  const std::string out = OutputPath("booklet-bench-qpdf.pdf");
  const std::string command =
      "qpdf --stream-data=preserve '" + path + "' '" + out + "' >/dev/null 2>&1";
  const double cpu_before = CpuMs(UsageOf(RUSAGE_CHILDREN));
  for (auto _ : state) {
    // 3: qpdf warned, and wrote the file.
    const imposer::testing::CommandRun run = imposer::testing::RunCommand(command);
    if (run.exit_status != 0 && run.exit_status != 3) state.SkipWithError(run.Failure().c_str());
  }
  // The CPU column counts this process only; qpdf's own time is here.
  state.counters["qpdf_cpu_ms"] =
      (CpuMs(UsageOf(RUSAGE_CHILDREN)) - cpu_before) / static_cast<double>(state.iterations());
  std::remove(out.c_str());
}

void BM_Impose2000PagesText(benchmark::State& s) { ImposeAndWrite(s, GeneratedPath()); }
void BM_Qpdf2000PagesText(benchmark::State& s) { QpdfPreserve(s, GeneratedPath()); }
void BM_ImposeLargestCorpusFile(benchmark::State& s) { ImposeAndWrite(s, LargestCorpusFile()); }
void BM_QpdfLargestCorpusFile(benchmark::State& s) { QpdfPreserve(s, LargestCorpusFile()); }

BENCHMARK(BM_Qpdf2000PagesText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Impose2000PagesText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QpdfLargestCorpusFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImposeLargestCorpusFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace imposer::booklet

// GetPdfInfo and the MD5 digest of the file's bytes (read, then digested, as
// an imposition names its outputs) on the largest corpus file, against the
// command line tools doing the same job on the same file in the same run:
// `qpdf --show-npages` (open the PDF, count its pages) and `md5sum`. The tools'
// times include starting a process; BM_SpawnTrue measures that floor alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <string>
#include <vector>

#include "base/file_io.hpp"
#include "server/imposer/utils/digests/md5.hpp"
#include "server/imposer/utils/pdf_files/pdf_info.hpp"
#include "testing/base/command.hpp"
#include "testing/base/corpus.hpp"

namespace {

const std::string& BookPath() {
  static const std::string path =
      imposer::testing::CorpusFile("distiller-book-352p-linearized.pdf");
  return path;
}

using imposer::testing::RunCommand;

void BM_GetPdfInfo(benchmark::State& state) {
  for (auto _ : state) {
    auto info = imposer::utils::GetPdfInfo(BookPath());
    if (!info) state.SkipWithError(info.error().text().c_str());
    benchmark::DoNotOptimize(info);
  }
}
BENCHMARK(BM_GetPdfInfo)->Unit(benchmark::kMillisecond);

void BM_QpdfShowNpages(benchmark::State& state) {
  for (auto _ : state)
    if (const auto run = RunCommand("qpdf --show-npages '" + BookPath() + "'"); !run.Succeeded())
      state.SkipWithError(run.Failure().c_str());
}
BENCHMARK(BM_QpdfShowNpages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5OfFile(benchmark::State& state) {
  for (auto _ : state) {
    auto fd = imposer::base::OpenFile(BookPath(), O_RDONLY);
    if (!fd) {
      state.SkipWithError(fd.error().text().c_str());
      break;
    }
    auto bytes = imposer::base::ReadAll(fd->get(), BookPath());
    if (!bytes) {
      state.SkipWithError(bytes.error().text().c_str());
      break;
    }
    benchmark::DoNotOptimize(imposer::utils::Md5Hex(*bytes));
  }
}
BENCHMARK(BM_Md5OfFile)->Unit(benchmark::kMillisecond);

void BM_Md5sum(benchmark::State& state) {
  for (auto _ : state)
    if (const auto run = RunCommand("md5sum '" + BookPath() + "'"); !run.Succeeded())
      state.SkipWithError(run.Failure().c_str());
}
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpawnTrue(benchmark::State& state) {
  for (auto _ : state)
    if (const auto run = RunCommand("true"); !run.Succeeded())
      state.SkipWithError(run.Failure().c_str());
}
BENCHMARK(BM_SpawnTrue)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

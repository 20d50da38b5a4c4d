// Ordering the largest allowed page count, against the floor of just
// allocating and zero-filling a slot list of that length in the same run.
#include <vector>

#include <benchmark/benchmark.h>

#include "server/imposer/ordering/ordering.hpp"
#include "server/imposer/repeat/entry_for.hpp"

namespace {

// The floor is one vector of kMaxPageCount default slots per iteration, allocated and freed each
// time. DoNotOptimize and ClobberMemory keep the allocation and its fill from being optimized
// away.
void BM_BaselineAllocateSlots(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<imposer::api::ImposedPageOrderingInfoItem> slots(
        static_cast<std::size_t>(imposer::ordering::kMaxPageCount));
    benchmark::DoNotOptimize(slots.data());
    benchmark::ClobberMemory();
  }
  // Items are counted as pages, so this rate compares directly with BM_GetOrdering's.
  state.SetItemsProcessed(state.iterations() * imposer::ordering::kMaxPageCount);
}
BENCHMARK(BM_BaselineAllocateSlots)->Unit(benchmark::kMicrosecond);

void BM_GetOrdering(benchmark::State& state, std::int64_t nup, const char* mode,
                    const char* duplex) {
  // A4 pages on a 1000 x 1400 sheet, bound at the side. Only nup, the mode and the duplex axis
  // vary between captures.
  const imposer::api::Imposition imposition{.nup = nup,
                                            .pageSize = {210, 297},
                                            .sheetSize = {1000, 1400},
                                            .impositionMode = imposer::api::ImpositionMode(mode),
                                            .binding = imposer::api::Binding::Of("side"),
                                            .duplex = imposer::api::DuplexAxis(duplex)};
  // The entry is built once, outside the timed loop, so only GetOrdering itself is measured.
  const auto entry =
      imposer::repeat::EntryFor(imposition, imposer::api::ModeOf(imposition.impositionMode),
                                imposer::api::WorkOf(imposition.sheetWork));
  // If no entry can be built for these sizes, the run is skipped and reports the error rather than
  // timing nothing.
  if (!entry) {
    state.SkipWithError(entry.error().text().c_str());
    return;
  }
  for (auto _ : state) {
    auto slots =
        imposer::ordering::GetOrdering(*entry, imposer::api::ModeOf(imposition.impositionMode),
                                       imposition, imposer::ordering::kMaxPageCount);
    // A failed ordering reports its error in the benchmark's results instead of a time.
    if (!slots) state.SkipWithError(slots.error().text().c_str());
    benchmark::DoNotOptimize(slots);
  }
  state.SetItemsProcessed(state.iterations() * imposer::ordering::kMaxPageCount);
}
// The booklet and perfect captures pair each nup with a different duplex axis, so both axes are
// covered.
BENCHMARK_CAPTURE(BM_GetOrdering, booklet_4up, 4, "booklet", "short")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetOrdering, booklet_8up, 8, "booklet", "long")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetOrdering, perfect_4up, 4, "perfect", "long")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetOrdering, perfect_10up, 10, "perfect", "short")
    ->Unit(benchmark::kMicrosecond);
// A side per page: ten times the slots of the others, the largest list there is.
BENCHMARK_CAPTURE(BM_GetOrdering, step_and_repeat_10up, 10, "stepAndRepeat", "long")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetOrdering, cut_and_stack_10up, 10, "cutAndStack", "long")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

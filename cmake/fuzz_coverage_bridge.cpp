// Feeds gcc's -fsanitize-coverage=trace-pc callbacks into libFuzzer, which
// only takes 8-bit counters: each call site is hashed, paired with the
// previous one into an edge, and counted in a table that libFuzzer reads as
// an inline counter region. Linked with -Wl,--wrap=__sanitizer_cov_trace_pc,
// since libFuzzer's own definition of that hook only refuses to run.
#include <cstdint>

extern "C" {

// libFuzzer's; weak, so executables without libFuzzer link and count for nobody.
__attribute__((weak)) void __sanitizer_cov_8bit_counters_init(std::uint8_t* begin,
                                                              std::uint8_t* end);

namespace {
constexpr unsigned kTableBits = 16;
alignas(4096) std::uint8_t edge_counters[1u << kTableBits];
std::uintptr_t previous_site = 0;
}  // namespace

__attribute__((no_sanitize_coverage, no_sanitize("address", "undefined"))) void
__wrap___sanitizer_cov_trace_pc() {
  const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  const std::uintptr_t site = (pc * 0x9E3779B97F4A7C15ull) >> (64 - kTableBits);
  ++edge_counters[site ^ previous_site];
  previous_site = site >> 1;
}

// gcc also reports floating-point comparisons, which libFuzzer has no use for.
__attribute__((no_sanitize_coverage)) void __sanitizer_cov_trace_cmpf(float, float) {}
__attribute__((no_sanitize_coverage)) void __sanitizer_cov_trace_cmpd(double, double) {}

__attribute__((constructor, no_sanitize_coverage)) static void RegisterEdgeCounters() {
  if (__sanitizer_cov_8bit_counters_init)
    __sanitizer_cov_8bit_counters_init(edge_counters, edge_counters + sizeof edge_counters);
}

}  // extern "C"

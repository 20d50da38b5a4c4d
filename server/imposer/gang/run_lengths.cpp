#include "server/imposer/gang/run_lengths.hpp"

namespace imposer::gang {

Run ShortestAloneRun(std::int64_t needed, std::int64_t allowed, std::int64_t most) {
  // More copies never lengthen the run, so the first that keeps the cap wins;
  // one copy always does, as allowed >= needed.
  for (std::int64_t copies = most; copies > 1; --copies) {
    const std::int64_t sheets = CeilDiv(needed, copies);
    const std::int64_t fewest = CeilDiv(needed, sheets);
    if (sheets * fewest <= allowed) return {fewest, sheets};
  }
  return {1, needed};
}

}  // namespace imposer::gang

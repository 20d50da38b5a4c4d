#include "server/imposer/ordering/spreads.hpp"

#include <fmt/format.h>

#include "server/imposer/ordering/steps.hpp"

namespace imposer::ordering {

base::Result<std::vector<SeqFlip>> spreadsAll(const api::ImpositionInfo& entry,
                                              const api::Grid& spreadGrid,
                                              const api::PageOrderingRule& rule,
                                              const api::DuplexAxis& duplex, std::int64_t slots) {
  const bool ordered = rule.seqKind.IsSet();
  if (ordered && rule.seqKind.value != "ordered")
    return base::fail(fmt::format("seqKind not supported {}", rule.seqKind.value.value));

  const std::int64_t nup = entry.nup;
  const std::int64_t half = nup / 2;  // spreads per side
  const std::int64_t sides = nSheetSides(slots, nup);
  std::vector<SeqFlip> spreads(static_cast<std::size_t>(sides * half));
  const bool hasFlips = rule.flips && !rule.flips->empty();
  // A 2-up sheet turned over its long edge shows its back spread upside down.
  const bool turnBacks = nup == 2 && duplex == "long";

  for (std::int64_t j = 0; j < sides; ++j) {
    const bool back = j % 2 != 0;
    const std::int64_t sheetOffset = nup * (j / 2) + (back ? 1 : 0);
    for (std::int64_t i = 0; i < half; ++i) {
      const std::int64_t index = i + half * j;
      const std::int64_t mirrored = spreadGrid.IndexWithDuplexing(index, duplex);
      spreads[mirrored].seq = ordered ? 2 * i + 1 + sheetOffset : (*rule.seq)[i] + sheetOffset;
      SeqFlip& here = spreads[index];
      if (hasFlips) here.flip = (*rule.flips)[i];
      if (back && turnBacks) here.flip = !here.flip;
    }
  }
  return spreads;
}

}  // namespace imposer::ordering

/*
 * Numbers every spread position of a booklet's sheet sides: each side holds nup / 2 spreads,
 * numbered from the rule plus nup per earlier sheet and one more on backs. The turns come from the
 * rule's flips and, for 2-up long-edge duplex, from the back.
 */
#include "server/imposer/ordering/spreads.hpp"

#include <fmt/format.h>

#include "server/imposer/ordering/steps.hpp"

namespace imposer::ordering {

base::Result<std::vector<SeqFlip>> SpreadsAll(const api::ImpositionInfo& entry,
                                              const api::Grid& spread_grid,
                                              const api::PageOrderingRule& rule,
                                              const api::DuplexAxis& duplex, std::int64_t slots) {
  // An unset seqKind takes the rule's seq list; "ordered" numbers a side's spreads 1, 3, 5, ...
  // before offsets; any other kind fails.
  const bool ordered = rule.seqKind.IsSet();
  if (ordered && rule.seqKind.value != "ordered")
    return base::Fail(fmt::format("seqKind not supported {}", rule.seqKind.value.value));

  const std::int64_t nup = entry.nup;
  const std::int64_t half = nup / 2;  // spreads per side
  const std::int64_t sides = SheetSideCount(slots, nup);
  std::vector<SeqFlip> spreads(static_cast<std::size_t>(sides * half));
  const bool has_flips = rule.flips && !rule.flips->empty();
  // A 2-up sheet turned over its long edge shows its back spread upside down.
  const bool turn_backs = nup == 2 && duplex == "long";

  for (std::int64_t j = 0; j < sides; ++j) {
    const bool back = j % 2 != 0;
    // With nup 4, side 1 (the back of sheet 0) gets offset 1 and ordered numbers 2, 4; side 2 gets
    // 5, 7.
    const std::int64_t sheet_offset = nup * (j / 2) + (back ? 1 : 0);
    for (std::int64_t i = 0; i < half; ++i) {
      const std::int64_t index = i + half * j;
      const std::int64_t mirrored = spread_grid.IndexWithDuplexing(index, duplex);
      spreads[mirrored].seq = ordered ? 2 * i + 1 + sheet_offset : (*rule.seq)[i] + sheet_offset;
      SeqFlip& here = spreads[index];
      if (has_flips) here.flip = (*rule.flips)[i];
      if (back && turn_backs) here.flip = !here.flip;
    }
  }
  return spreads;
}

}  // namespace imposer::ordering

/*
 * Writes a page rule's sequence onto every sheet side: each side offsets the rule's page numbers
 * by the pages of earlier sheets and puts them in the cells the duplex axis maps them to.
 */
#include "server/imposer/ordering/placement.hpp"

namespace imposer::ordering {

void PlacePages(const api::ImpositionInfo& entry, const api::PageOrderingRule& rule,
                const api::DuplexAxis& duplex, bool transposed,
                std::span<api::ImposedPageOrderingInfoItem> slots) {
  const std::int64_t nup = entry.nup;
  const std::int64_t sides = static_cast<std::int64_t>(slots.size()) / nup;
  const std::vector<std::int64_t>& seq = *rule.seq;
  const bool has_flips = rule.flips && !rule.flips->empty();

  for (std::int64_t i = 0; i < sides; ++i) {
    const bool back = i % 2 != 0;
    // With nup 4, side 3 is the back of sheet 1: first_page = 1 + 1 × 8 = 9.
    const std::int64_t first_page = (back ? 1 : 0) + (i / 2) * 2 * nup;
    for (std::size_t j = 0; j < seq.size(); ++j) {
      api::ImposedPageOrderingInfoItem& slot =
          slots[entry.grid.IndexWithDuplexing(static_cast<std::int64_t>(j) + i * nup, duplex)];
      slot.pageNumber = seq[j] + first_page;
      if (has_flips) slot.isFlipped = (*rule.flips)[j];
      // A page lying across the sheet turns over the other way on the back.
      if (back && transposed) slot.isFlipped = !slot.isFlipped;
    }
  }
}

}  // namespace imposer::ordering

/*
 * Places each spread of a nested booklet: SpreadsAll numbers the spread positions of every side,
 * then the spread's two pages, page k and its counterpart, go into neighbouring cells of the full
 * grid, side by side or one above the other.
 */
#include <utility>

#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/ordering/placement.hpp"
#include "server/imposer/ordering/spreads.hpp"
#include "server/imposer/ordering/steps.hpp"

namespace imposer::ordering {

base::Result<void> PlaceSpreads(const api::ImpositionInfo& entry, const api::PageOrderingRule& rule,
                                const api::BindingType& binding_type, const api::DuplexAxis& duplex,
                                bool transposed,
                                std::span<api::ImposedPageOrderingInfoItem> slots) {
  const auto spread_grid = definitions::GetGridSpreads(entry, binding_type);
  if (!spread_grid) return base::Fail(spread_grid.error());
  const api::Grid& grid = entry.grid;
  const std::int64_t across = grid.cols / spread_grid->cols;  // cells across one spread
  const std::int64_t down = grid.rows / spread_grid->rows;    // cells down one spread
  const bool stacked = down == 2;  // the two pages lie one above the other

  // There are as many pages as slots, so pages pair from both ends of that count.
  const auto count = static_cast<std::int64_t>(slots.size());
  const auto spreads = SpreadsAll(entry, *spread_grid, rule, duplex, count);
  if (!spreads) return base::Fail(spreads.error());

  const std::int64_t nup = entry.nup;
  const std::int64_t half = nup / 2;
  for (std::size_t i = 0; i < spreads->size(); ++i) {
    const SeqFlip& spread = (*spreads)[i];
    // With nup 4 a side has 2 spreads, so spread 3 lies on side 1 and base is slot 4.
    const std::int64_t base = static_cast<std::int64_t>(i) / half * nup;
    const auto [u, t] = spread_grid->ToCell(static_cast<std::int64_t>(i));
    const std::int64_t first = base + grid.ToIndex(down * u, across * t);
    const std::int64_t second = stacked ? base + grid.ToIndex(down * u + 1, across * t)
                                        : base + grid.ToIndex(down * u, across * t + 1);
    // On a transposed sheet the lower cell of a stacked spread comes first.
    auto [a, b] = stacked && transposed ? std::pair{second, first} : std::pair{first, second};
    // A turned spread swaps its cells, so its pages read the other way round.
    if (spread.flip) std::swap(a, b);

    // With 8 slots, seq 1 gives a = 8, b = 1, and seq 2 gives a = 2, b = 7.
    const PagePair pages = SpreadPages(spread.seq, count);
    slots[a].pageNumber = pages.a;
    slots[b].pageNumber = pages.b;
    slots[a].isFlipped = spread.flip;
    slots[b].isFlipped = spread.flip;
  }
  return {};
}

}  // namespace imposer::ordering

/*
 * Maps each planned slot to an engine slot in the same order; pageNumber is narrowed to int, and
 * isFlipped becomes Rotate.
 */
#include "server/imposer/booklet_pages.hpp"

namespace imposer {

std::vector<booklet::BookletPage> BookletPagesOf(const api::ImposedPageOrderingInfo& slots) {
  std::vector<booklet::BookletPage> pages;
  if (!slots) return pages;
  pages.reserve(slots->size());
  for (const api::ImposedPageOrderingInfoItem& slot : *slots)
    pages.push_back({.Number = static_cast<int>(slot.pageNumber),
                     .Rotate = slot.isFlipped,
                     .IsBlank = slot.isBlank});
  return pages;
}

}  // namespace imposer

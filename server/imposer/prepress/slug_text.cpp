/*
 * Builds the text that follows the source's name on each sheet's slug, and finds the widest such
 * text so that room can be made for it. SlugDetails derives the sheet number, count and side from
 * the page index and the sheet work. LongestSlugDetails measures only the pages of the last sheet
 * and keeps the widest.
 */
#include "server/imposer/prepress/slug_text.hpp"

#include "server/imposer/prepress/paired_sides.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace imposer::prepress {

std::string_view SourceName(std::string_view source_path) {
  // A path with no slash is its own name; one ending in a slash gives an empty name.
  const std::size_t slash = source_path.rfind('/');
  return slash == std::string_view::npos ? source_path : source_path.substr(slash + 1);
}

std::string SlugDetails(int page, int pages, api::Mode mode, api::Work work,
                        const api::Imposition& imposition) {
  int sheet = page + 1;
  int sheets = pages;
  std::string_view side;
  switch (work) {
    case api::Work::kSheetwise:
      // Sheetwise, page 5 is sheet 3's back, and 8 pages make 4 sheets.
      sheet = page / 2 + 1;
      sheets = pages / 2;
      side = page % 2 == 0 ? "front" : "back";
      break;
    case api::Work::kWorkAndTurn:
      side = "work-and-turn";
      break;
    case api::Work::kWorkAndTumble:
      side = "work-and-tumble";
      break;
  }
  std::string text = fmt::format(" | sheet {} of {} | {} | {}-up {}", sheet, sheets, side,
                                 imposition.nup, imposition.impositionMode.value);
  // Step-and-repeat and cut-and-stack end at the mode, naming no binding.
  if (!api::IsRepeat(mode))
    fmt::format_to(std::back_inserter(text), " {}", imposition.binding.value);
  return text;
}

base::Result<SlugDetailsText> LongestSlugDetails(int pages, api::Mode mode, api::Work work,
                                                 const api::Imposition& imposition) {
  // The last sheet's front and back, or its one page when paired.
  const int first = PairsSides(work) ? pages - 1 : pages / 2 * 2 - 2;
  SlugDetailsText longest;
  for (int page = std::max(first, 0); page < pages; ++page) {
    auto details = MeasureSlugDetails(SlugDetails(page, pages, mode, work, imposition));
    if (!details) return base::Fail(details.error());
    // Only a strictly wider text replaces the kept one, so with no pages the default, empty
    // details are returned.
    if (details->width > longest.width) longest = std::move(*details);
  }
  return longest;
}

}  // namespace imposer::prepress

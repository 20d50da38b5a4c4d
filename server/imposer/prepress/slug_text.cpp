#include "server/imposer/prepress/slug_text.hpp"

#include <fmt/format.h>

#include <iterator>

namespace imposer::prepress {

std::string_view SourceName(std::string_view source_path) {
  const std::size_t slash = source_path.rfind('/');
  return slash == std::string_view::npos ? source_path : source_path.substr(slash + 1);
}

std::string SlugDetails(int sheet, int sheets, std::string_view side,
                        const api::Imposition& imposition) {
  std::string text = fmt::format(" | sheet {} of {} | {} | {}-up {}", sheet, sheets, side,
                                 imposition.nup, imposition.impositionMode.value);
  if (!imposition.IsRepeatMode())
    fmt::format_to(std::back_inserter(text), " {}", imposition.binding.value);
  return text;
}

}  // namespace imposer::prepress

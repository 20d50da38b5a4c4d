#include "server/imposer/prepress/slug_text.hpp"

#include <fmt/format.h>

namespace imposer::prepress {

std::string SlugText(std::string_view source_path, int sheet, int sheets, bool front,
                     std::int64_t nup, const api::ImpositionMode& mode,
                     const api::Binding& binding) {
  const std::size_t slash = source_path.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? source_path : source_path.substr(slash + 1);
  return fmt::format("{} | sheet {} of {} | {} | {}-up {} {}", name, sheet, sheets,
                     front ? "front" : "back", nup, mode.value, binding.value);
}

std::string SheetWorkSlugText(std::string_view source_path, int sheet, int sheets,
                              std::string_view sheet_work, std::int64_t nup,
                              const api::ImpositionMode& mode, const api::Binding& binding) {
  const std::size_t slash = source_path.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? source_path : source_path.substr(slash + 1);
  return fmt::format("{} | sheet {} of {} | {} | {}-up {} {}", name, sheet, sheets, sheet_work, nup,
                     mode.value, binding.value);
}

}  // namespace imposer::prepress

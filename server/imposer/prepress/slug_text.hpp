#pragma once
// The line of text printed below each imposed side so that a sheet can be
// told apart from the others on the press and in the bindery.
#include <cstdint>
#include <string>
#include <string_view>

#include "server/api/records.hpp"

namespace imposer::prepress {

// "<base name of source_path> | sheet <sheet> of <sheets> | front|back |
// <nup>-up <mode> <binding>", e.g. "brochure.pdf | sheet 2 of 8 | back |
// 4-up booklet side"; `sheet` counts from 1.
std::string SlugText(std::string_view source_path, int sheet, int sheets, bool front,
                     std::int64_t nup, const api::ImpositionMode& mode,
                     const api::Binding& binding);

// The slug of a sheet page holding front and back together: `sheet_work`
// ("work-and-turn", "work-and-tumble") in place of front or back.
std::string SheetWorkSlugText(std::string_view source_path, int sheet, int sheets,
                              std::string_view sheet_work, std::int64_t nup,
                              const api::ImpositionMode& mode, const api::Binding& binding);

}  // namespace imposer::prepress

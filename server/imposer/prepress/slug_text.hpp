#pragma once
// The line of text printed beside each imposed side so that a sheet can be
// told apart from the others on the press and in the bindery: the source's
// name, then the details of the sheet.
#include <string>
#include <string_view>

#include "server/api/records.hpp"

namespace imposer::prepress {

// The base name of `source_path`, which the slug names the source by.
std::string_view SourceName(std::string_view source_path);

// What follows the name: " | sheet <sheet> of <sheets> | <side> |
// <nup>-up <mode> <binding>" of `imposition`, e.g. " | sheet 2 of 8 | back |
// 4-up booklet side"; `sheet` counts from 1, `side` is "front" or "back", or
// the sheet work ("work-and-turn") of a page holding both. Step-and-repeat
// and cut-and-stack bind nothing, so their details end at the mode.
std::string SlugDetails(int sheet, int sheets, std::string_view side,
                        const api::Imposition& imposition);

}  // namespace imposer::prepress

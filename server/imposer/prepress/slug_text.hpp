#pragma once
// The line of text printed beside each imposed side so that a sheet can be
// told apart from the others on the press and in the bindery: the source's
// name, then the details of the sheet.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "server/api/modes.hpp"
#include "server/api/records.hpp"
#include "server/imposer/prepress/marks.hpp"

namespace imposer::prepress {

// The base name of `source_path`, which the slug names the source by.
std::string_view SourceName(std::string_view source_path);

// What follows the name on sheet page `page` (from 0) of `pages`: " | sheet
// <sheet> of <sheets> | <side> | <nup>-up <mode> <binding>" of `imposition`
// (its mode `mode`), e.g. " | sheet 2 of 8 | back | 4-up booklet side".
// Sheetwise, pages 2s and 2s + 1 are the front and back of sheet s + 1; under
// another sheet work a page holds both sides, is a sheet of its own and names
// the sheet work ("work-and-turn") in place of the side. Step-and-repeat and
// cut-and-stack bind nothing, so their details end at the mode.
std::string SlugDetails(int page, int pages, api::Mode mode, api::Work work,
                        const api::Imposition& imposition);

// The widest details, measured, of any of the `pages` sheet pages: every one
// but the sheet number and the side is alike, so only the last sheet's are
// measured. Fails with the measure's cause.
base::Result<SlugDetailsText> LongestSlugDetails(int pages, api::Mode mode, api::Work work,
                                                 const api::Imposition& imposition);

}  // namespace imposer::prepress

#pragma once
// A gang plan as the client is told it: placements by item id, millimetres,
// and each layout's sheets file when there is one.
#include <optional>
#include <span>
#include <string>

#include "server/api/records.hpp"
#include "server/imposer/gang/gang_plan.hpp"

namespace imposer::gang {

// Where the layouts' sheets files are, and what each holds.
struct SheetsFiles {
  std::string folder;
  std::int64_t sides = 1;  // pages of each file
  api::Size sheet;
};

// The path of layout `index`'s sheets file in `folder`: layout-<index + 1>.pdf.
std::string LayoutPath(const std::string& folder, std::size_t index);

// The answer of `plan`; without `files` (planOnly) no layout has sheets.
api::GangResult AnswerOf(const Plan& plan, std::span<const Item> items,
                         const std::optional<SheetsFiles>& files);

}  // namespace imposer::gang

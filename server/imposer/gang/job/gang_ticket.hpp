#pragma once
// The job ticket of a gang run: every layout a sheet with its run length, the
// items placed on it and the pieces its guillotine cuts, in the planner's
// order of cuts, and every item with the copies ordered.
#include <span>
#include <string>

#include "server/api/enums.hpp"
#include "server/imposer/gang/gang_plan.hpp"
#include "server/imposer/gang/job/gang_answer.hpp"
#include "server/imposer/gang/sheets/layout_sheets.hpp"
#include "server/imposer/job_ticket/ticket.hpp"

namespace imposer::gang {

// The ticket's path in the gang's folder.
std::string TicketPath(const std::string& folder);

// The ticket of `plan`'s layouts as written to `files` with `options` (the
// sheet turning as its duplex says, the backs moved by its back offset);
// `job_id` names the gang.
job_ticket::Ticket GangTicketOf(const Plan& plan, std::span<const Item> items,
                                const SheetsFiles& files, const SheetsOptions& options,
                                const std::string& job_id);

}  // namespace imposer::gang

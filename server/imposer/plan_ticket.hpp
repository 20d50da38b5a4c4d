#pragma once
// The job ticket of an imposition: where every cell lies on the sheets file's
// sheets, the blocks the guillotine cuts them into and the order of its cuts,
// and the signatures.
#include <string>

#include "server/imposer/job_ticket/ticket.hpp"
#include "server/imposer/plan.hpp"

namespace imposer {

// The ticket's path: the sheets file's with ".xjdf" for ".pdf".
std::string TicketPathOf(const Plan& plan);

// The ticket of `plan`'s sheets file. Each sheet is cut alike: the flat
// pieces, or where the grid folds, the signatures before folding.
job_ticket::Ticket TicketOf(const Plan& plan);

}  // namespace imposer

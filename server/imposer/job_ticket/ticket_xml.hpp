#pragma once
// A job ticket as XJDF 2.2 (namespace http://www.CIP4.org/JDFSchema_2_0),
// valid against CIP4's published schema. The bytes are a function of the
// ticket alone: no time stamp, nothing of the machine that wrote them.
#include <string>

#include "base/error.hpp"
#include "server/imposer/job_ticket/ticket.hpp"
#include "server/imposer/utils/files/atomic_file.hpp"

namespace imposer::job_ticket {

// The ticket's XML document.
base::Result<std::string> TicketXml(const Ticket& ticket);

// Writes the ticket's XML to `path`, whole or not at all, with its checksum
// beside it when kept (a file later requests use again).
base::Result<void> WriteTicket(const Ticket& ticket, const std::string& path,
                               utils::Checksum checksum);

}  // namespace imposer::job_ticket

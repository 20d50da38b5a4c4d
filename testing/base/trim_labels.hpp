#pragma once
// Pages that show where their trim lands once imposed: page p labels the
// lower-left corner of its trim "p1" and the upper-right one "p2", each
// word's box (Helvetica's advance, ascent and descent) touching the trim's
// two edges there, so that the words pdftotext finds on a sheet span each
// placed trim, however the page is turned.
#include <string>
#include <vector>

#include "testing/base/job_tickets.hpp"

namespace imposer::testing {

// A document of `pages` pages whose trims are `width` x `height` mm with
// `bleed` mm beyond them (a TrimBox when there is bleed).
std::string LabelledPdf(double width, double height, double bleed, int pages);

// The boxes of the words on every page of the PDF at `path`, in PDF space
// (lower-left origin).
std::vector<std::vector<TicketBox>> LabelBoxes(const std::string& path);

// What is wrong with a sheet side's positions against the labels found on
// it: the labels inside each position must span exactly its box, within 0.1
// pt, and every label must lie in a position. One line a problem.
std::vector<std::string> PositionProblems(const TicketLayout& layout,
                                          const std::vector<TicketBox>& labels);

}  // namespace imposer::testing

#pragma once
// Job tickets read back for tests, as a cutter or an MIS reads them: the
// layouts, the cut blocks and cuts, the signatures and the gang's items; and
// the cut sequence carried out on the sheet.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace imposer::testing {

struct TicketBox {
  double llx = 0, lly = 0, urx = 0, ury = 0;
};

struct TicketPosition {
  TicketBox box;
  std::string block, signature, gang_element;
  std::optional<std::int64_t> stack_ord, stack_depth;
};

// One Layout resource: a sheet's side.
struct TicketLayout {
  std::string sheet, side, work_style;
  TicketBox surface;
  std::optional<std::int64_t> amount;
  std::vector<TicketPosition> positions;
};

struct TicketBlock {
  std::string name, description, signatures;
  TicketBox box;
};

// A cut from its start along its working path.
struct TicketCut {
  double x = 0, y = 0, dx = 0, dy = 0;
};

struct TicketSignature {
  std::string id, type, number_up;
};

struct ReadTicket {
  std::string job_id, types, version, description;
  // The PDF files by the sheet they hold, "" for every sheet; their URLs
  // decoded.
  std::map<std::string, std::string> files;
  std::vector<TicketLayout> layouts;
  // By the sheet they belong to; "" for every sheet.
  std::map<std::string, std::vector<TicketBlock>> blocks;
  std::map<std::string, std::vector<TicketCut>> cuts;
  std::vector<TicketSignature> signatures;
  std::map<std::string, std::int64_t> gang_elements;  // id: order quantity
};

// Whether `inner` lies inside `outer`, and whether two boxes share more than
// an edge, within `tolerance` points; a box as text.
bool Inside(const TicketBox& inner, const TicketBox& outer, double tolerance = 0.1);
bool Overlap(const TicketBox& a, const TicketBox& b, double tolerance = 0.1);
std::string BoxText(const TicketBox& box);

// The ticket at `path`; one that cannot be parsed throws, failing the test.
ReadTicket ReadJobTicket(const std::string& path);

// Blocks that lie off `sheet` or overlap another, one line each.
std::vector<std::string> BlockLayoutProblems(const TicketBox& sheet,
                                             const std::vector<TicketBlock>& blocks);

// What is wrong with cutting `sheet` by `cuts` in order: each cut must run
// edge to edge through one piece there is at that moment and split it; at
// the end every block must be one piece, within `tolerance` points, and
// every other piece waste, overlapping no block. One line a problem.
std::vector<std::string> CutSequenceProblems(const TicketBox& sheet,
                                             const std::vector<TicketCut>& cuts,
                                             const std::vector<TicketBlock>& blocks,
                                             double tolerance = 0.01);

}  // namespace imposer::testing

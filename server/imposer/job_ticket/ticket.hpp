#pragma once
// A job ticket as the press room and the bindery read it: the sheets and
// their sides with every piece's position, the blocks the guillotine cuts
// them into and the order of its cuts, the signatures, and for a gang the
// items and their quantities. Geometry in points, on the sheet with its
// lower-left corner at the origin, as the sheets file draws it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdf/vexlor/geometry.hpp"

namespace imposer::job_ticket {

// How a sheet is printed: one side only, front and back from two plates, or
// both from one plate turned about its vertical or horizontal axis.
enum class WorkStyle { kSimplex, kWorkAndBack, kWorkAndTurn, kWorkAndTumble };

enum class Side { kFront, kBack };

// One straight guillotine cut, edge to edge of the piece being cut: up it at
// x = `at` when vertical, else across it at y = `at`.
struct Cut {
  vexlor::Rect piece;
  bool vertical = false;
  double at = 0;
  friend bool operator==(const Cut&, const Cut&) = default;
};

// A block the sheet is cut into: a finished piece, or a signature still to
// be folded.
struct CutBlock {
  std::string name;         // unique in the ticket
  vexlor::Rect box;         // its trim on the sheet
  std::string description;  // what it is: the item's id, its pile
  std::string signature;    // the signature it folds into, if any
};

// A cell or placement on one side of a sheet.
struct Position {
  vexlor::Rect box;  // the trim on the sheet
  std::string block;
  std::string signature;     // the signature the cell is a page of, if any
  std::string gang_element;  // the item placed, in a gang
  // In a cut-and-stack pile: the pile's place among the piles and the sheets
  // it holds.
  std::optional<std::int64_t> stack_ord;
  std::optional<std::int64_t> stack_depth;
};

struct SheetSide {
  Side side = Side::kFront;
  std::vector<Position> positions;
};

struct Sheet {
  std::string name;  // unique in the ticket
  vexlor::Dim size;
  WorkStyle work_style = WorkStyle::kSimplex;
  std::optional<std::int64_t> amount;  // sheets printed of it, where known
  std::vector<SheetSide> sides;
};

// How sheets are cut: the blocks and the cuts in the order an operator makes
// them. `sheet` names the one sheet they belong to, or is empty when every
// sheet is cut alike.
struct Cutting {
  std::string sheet;
  std::vector<CutBlock> blocks;
  std::vector<Cut> cuts;
};

// A signature: a grid of cols x rows pages, folded or only cut apart.
struct Signature {
  std::string id;
  std::int64_t cols = 1;
  std::int64_t rows = 1;
  bool folded = false;
};

// An item of a gang and the copies ordered.
struct GangElement {
  std::string id;
  std::int64_t quantity = 0;
};

// A PDF file the ticket describes, named relative to the ticket: of one
// sheet, or of every sheet when `sheet` is empty.
struct PdfFile {
  std::string sheet;
  std::string name;
};

struct Ticket {
  std::string job_id;       // letters, digits, '.', '_' and '-' only
  std::string description;  // for people: the source's name
  std::vector<PdfFile> files;
  std::vector<Sheet> sheets;
  std::vector<Cutting> cutting;
  std::vector<Signature> signatures;
  std::vector<GangElement> gang_elements;
};

}  // namespace imposer::job_ticket

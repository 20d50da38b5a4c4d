/*
 * Reads an XJDF job ticket with libxml2 into a ReadTicket and checks imposed geometry for tests.
 * ReadJobTicket walks each ResourceSet's Resource elements and, by the set's Name, fills layouts,
 * cut blocks and cuts keyed by sheet name, run list files, bindery signatures and gang element
 * quantities. Missing required elements and malformed rectangles throw. BlockLayoutProblems and
 * CutSequenceProblems then return readable messages, empty when a sheet's blocks fit and its cuts
 * produce exactly those blocks. Box comparisons take a tolerance in the ticket's units.
 */
#include "testing/base/job_tickets.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace imposer::testing {

namespace {

// A deleter that frees the parsed document on every path out of ReadJobTicket, throws included.
struct FreeDoc {
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

// A missing attribute reads as the empty string, and libxml2's copy is freed once it is taken into
// a std::string.
std::string Attribute(xmlNodePtr node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return "";
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

// A missing or empty attribute gives no value, and text that is not an integer makes std::stoll
// throw.
std::optional<std::int64_t> Integer(xmlNodePtr node, const char* name) {
  const std::string text = Attribute(node, name);
  if (text.empty()) return std::nullopt;
  return std::stoll(text);
}

// Reads whitespace-separated numbers until the first one that does not parse, so "1 2 x 3" gives
// {1, 2}.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> numbers;
  std::istringstream in(text);
  for (double n = 0; in >> n;) numbers.push_back(n);
  return numbers;
}

TicketBox Box(const std::string& text) {
  const std::vector<double> n = Numbers(text);
  // A missing attribute gives "" and so zero numbers, which throws here too.
  if (n.size() != 4) throw std::runtime_error("not a rectangle: \"" + text + "\"");
  return {n[0], n[1], n[2], n[3]};
}

// Only element nodes count, so text and comment nodes never match a name.
bool Is(xmlNodePtr node, std::string_view name) {
  return node->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(node->name);
}

// Looks only at direct children, in document order.
std::vector<xmlNodePtr> Children(xmlNodePtr node, std::string_view name) {
  std::vector<xmlNodePtr> found;
  for (xmlNodePtr child = node->children; child; child = child->next)
    if (Is(child, name)) found.push_back(child);
  return found;
}

xmlNodePtr Child(xmlNodePtr node, std::string_view name) {
  const std::vector<xmlNodePtr> found = Children(node, name);
  return found.empty() ? nullptr : found.front();
}

void ReadLayout(xmlNodePtr resource, ReadTicket& ticket) {
  TicketLayout read;
  if (xmlNodePtr part = Child(resource, "Part")) {
    read.sheet = Attribute(part, "SheetName");
    read.side = Attribute(part, "Side");
  }
  // Only the first PartAmount of the first AmountPool is read.
  if (xmlNodePtr pool = Child(resource, "AmountPool"))
    if (xmlNodePtr amount = Child(pool, "PartAmount")) read.amount = Integer(amount, "Amount");
  xmlNodePtr layout = Child(resource, "Layout");
  if (!layout) throw std::runtime_error("a Layout resource without a Layout");
  read.work_style = Attribute(layout, "WorkStyle");
  read.surface = Box(Attribute(layout, "SurfaceContentsBox"));
  for (xmlNodePtr position : Children(layout, "Position"))
    read.positions.push_back({.box = Box(Attribute(position, "AbsoluteBox")),
                              .block = Attribute(position, "BlockName"),
                              .signature = Attribute(position, "BinderySignatureID"),
                              .gang_element = Attribute(position, "GangElementID"),
                              .stack_ord = Integer(position, "StackOrd"),
                              .stack_depth = Integer(position, "StackDepth")});
  ticket.layouts.push_back(std::move(read));
}

void ReadCutting(xmlNodePtr resource, ReadTicket& ticket) {
  xmlNodePtr part = Child(resource, "Part");
  // Blocks and cuts of a resource without a Part land under the empty sheet name.
  const std::string sheet = part ? Attribute(part, "SheetName") : "";
  xmlNodePtr params = Child(resource, "CuttingParams");
  if (!params) throw std::runtime_error("a CuttingParams resource without CuttingParams");
  for (xmlNodePtr block : Children(params, "CutBlock"))
    ticket.blocks[sheet].push_back({.name = Attribute(block, "BlockName"),
                                    .description = Attribute(block, "DescriptiveName"),
                                    .signatures = Attribute(block, "BinderySignatureIDs"),
                                    .box = Box(Attribute(block, "Box"))});
  for (xmlNodePtr cut : Children(params, "Cut")) {
    const std::vector<double> start = Numbers(Attribute(cut, "StartPosition"));
    const std::vector<double> path = Numbers(Attribute(cut, "WorkingPath"));
    // Both attributes need exactly two numbers each, or the whole read throws.
    if (start.size() != 2 || path.size() != 2) throw std::runtime_error("a Cut without its path");
    ticket.cuts[sheet].push_back({start[0], start[1], path[0], path[1]});
  }
}

std::string UrlDecoded(const std::string& url) {
  std::string text;
  for (std::size_t i = 0; i < url.size(); ++i) {
    // Each %XX becomes the byte of its two hex digits, so "a%20b" gives "a b". A % without two
    // characters after it is copied as is, and non-hex digits make std::stoi throw.
    if (url[i] == '%' && i + 2 < url.size()) {
      text += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      text += url[i];
    }
  }
  return text;
}

bool Near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

bool Same(const TicketBox& a, const TicketBox& b, double tolerance) {
  return Near(a.llx, b.llx, tolerance) && Near(a.lly, b.lly, tolerance) &&
         Near(a.urx, b.urx, tolerance) && Near(a.ury, b.ury, tolerance);
}

}  // namespace

// Strict comparisons are widened by the tolerance, so a block may stick out by less than the
// tolerance and still count as inside.
bool Inside(const TicketBox& inner, const TicketBox& outer, double tolerance) {
  return inner.llx > outer.llx - tolerance && inner.lly > outer.lly - tolerance &&
         inner.urx < outer.urx + tolerance && inner.ury < outer.ury + tolerance;
}

// The shared width and the shared height must both exceed the tolerance, so boxes that only touch
// do not overlap: [0 0 10 10] and [10 0 20 10] share a width of 0.
bool Overlap(const TicketBox& a, const TicketBox& b, double tolerance) {
  return std::min(a.urx, b.urx) - std::max(a.llx, b.llx) > tolerance &&
         std::min(a.ury, b.ury) - std::max(a.lly, b.lly) > tolerance;
}

std::string BoxText(const TicketBox& b) {
  std::ostringstream out;
  out << "[" << b.llx << " " << b.lly << " " << b.urx << " " << b.ury << "]";
  return out.str();
}

std::vector<std::string> BlockLayoutProblems(const TicketBox& sheet,
                                             const std::vector<TicketBlock>& blocks) {
  std::vector<std::string> problems;
  for (std::size_t a = 0; a < blocks.size(); ++a) {
    if (!Inside(blocks[a].box, sheet))
      problems.push_back("block " + blocks[a].name + " " + BoxText(blocks[a].box) +
                         " lies off the sheet");
    // Each pair is checked once, with b after a.
    for (std::size_t b = a + 1; b < blocks.size(); ++b)
      if (Overlap(blocks[a].box, blocks[b].box))
        problems.push_back("blocks " + blocks[a].name + " and " + blocks[b].name + " overlap");
  }
  return problems;
}

ReadTicket ReadJobTicket(const std::string& path) {
  // XML_PARSE_NONET keeps libxml2 from fetching anything over the network while parsing.
  const std::unique_ptr<xmlDoc, FreeDoc> doc(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET));
  if (!doc) throw std::runtime_error("cannot parse the job ticket " + path);
  xmlNodePtr root = xmlDocGetRootElement(doc.get());
  if (!root || !Is(root, "XJDF")) throw std::runtime_error("no XJDF root in " + path);
  ReadTicket ticket{.job_id = Attribute(root, "JobID"),
                    .types = Attribute(root, "Types"),
                    .version = Attribute(root, "Version"),
                    .description = Attribute(root, "DescriptiveName")};
  for (xmlNodePtr set : Children(root, "ResourceSet")) {
    // The set's Name decides how each of its resources is read, and names not handled below are
    // skipped.
    const std::string name = Attribute(set, "Name");
    for (xmlNodePtr resource : Children(set, "Resource")) {
      if (name == "Layout") ReadLayout(resource, ticket);
      if (name == "CuttingParams") ReadCutting(resource, ticket);
      if (name == "RunList") {
        xmlNodePtr part = Child(resource, "Part");
        if (xmlNodePtr list = Child(resource, "RunList"))
          if (xmlNodePtr file = Child(list, "FileSpec"))
            ticket.files[part ? Attribute(part, "SheetName") : ""] =
                UrlDecoded(Attribute(file, "URL"));
      }
      if (name == "BinderySignature") {
        xmlNodePtr part = Child(resource, "Part");
        xmlNodePtr signature = Child(resource, "BinderySignature");
        // Resources that lack either the Part or the BinderySignature element are skipped.
        if (part && signature)
          ticket.signatures.push_back({Attribute(part, "BinderySignatureID"),
                                       Attribute(signature, "BinderySignatureType"),
                                       Attribute(signature, "NumberUp")});
      }
      if (name == "SheetOptimizingParams")
        if (xmlNodePtr params = Child(resource, "SheetOptimizingParams"))
          for (xmlNodePtr element : Children(params, "GangElement"))
            ticket.gang_elements[Attribute(element, "GangElementID")] =
                Integer(element, "OrderQuantity").value_or(0);
    }
  }
  return ticket;
}

std::vector<std::string> CutSequenceProblems(const TicketBox& sheet,
                                             const std::vector<TicketCut>& cuts,
                                             const std::vector<TicketBlock>& blocks,
                                             double tolerance) {
  std::vector<std::string> problems;
  // Replays the cuts as guillotine cuts, starting from the whole sheet as one piece.
  std::vector<TicketBox> pieces{sheet};
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const TicketCut& cut = cuts[i];
    // A cut with no x extent is vertical, and any other cut is treated as horizontal.
    const bool vertical = cut.dx == 0;
    bool made = false;
    for (std::size_t p = 0; p < pieces.size() && !made; ++p) {
      TicketBox& piece = pieces[p];
      // A cut must run across a piece edge to edge, with its ends within tolerance of the piece's
      // two sides, and lie strictly inside the piece the other way. Example: on sheet [0 0 100
      // 50], a cut from (60, 0) by (0, 50) spans y 0..50 at x 60 and splits the sheet into [0 0 60
      // 50] and [60 0 100 50].
      const bool through = vertical
                               ? Near(piece.lly, std::min(cut.y, cut.y + cut.dy), tolerance) &&
                                     Near(piece.ury, std::max(cut.y, cut.y + cut.dy), tolerance) &&
                                     piece.llx + tolerance < cut.x && cut.x < piece.urx - tolerance
                               : Near(piece.llx, std::min(cut.x, cut.x + cut.dx), tolerance) &&
                                     Near(piece.urx, std::max(cut.x, cut.x + cut.dx), tolerance) &&
                                     piece.lly + tolerance < cut.y && cut.y < piece.ury - tolerance;
      // A cut of zero length never splits anything.
      if (!through || (vertical ? cut.dy : cut.dx) == 0) continue;
      TicketBox other = piece;
      // The found piece keeps its left or lower part in place, and the right or upper part is
      // appended as a new piece.
      if (vertical) {
        other.llx = piece.urx = cut.x;
      } else {
        other.lly = piece.ury = cut.y;
      }
      pieces.push_back(other);
      // Only the first piece the cut fits is split.
      made = true;
    }
    if (!made)
      problems.push_back("cut " + std::to_string(i + 1) + " from (" + std::to_string(cut.x) + ", " +
                         std::to_string(cut.y) + ") runs through no piece edge to edge");
  }
  std::vector<bool> is_block(pieces.size(), false);
  for (const TicketBlock& block : blocks) {
    // Each block must equal exactly one piece within tolerance, and any other count is reported.
    std::size_t found = 0;
    for (std::size_t p = 0; p < pieces.size(); ++p)
      if (Same(pieces[p], block.box, tolerance)) {
        is_block[p] = true;
        ++found;
      }
    if (found != 1)
      problems.push_back("block " + block.name + " " + BoxText(block.box) + " is " +
                         std::to_string(found) + " pieces after the cuts");
  }
  // Pieces that are not blocks are waste and must not cover part of any block.
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (is_block[p]) continue;
    for (const TicketBlock& block : blocks)
      if (Overlap(pieces[p], block.box, tolerance))
        problems.push_back("the piece " + BoxText(pieces[p]) + " holds part of block " +
                           block.name);
  }
  return problems;
}

}  // namespace imposer::testing

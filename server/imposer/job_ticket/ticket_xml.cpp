/*
 * Turns a Ticket into XJDF bytes and writes them. TicketXml sets the root's attributes, then
 * appends resource sets in a fixed order: files, signatures, layouts, cutting and gang elements.
 * The file and layout sets are added even when empty; the others appear only when the ticket has
 * entries for them. Number, Pair and Rectangle give every coordinate the same rounded text, and
 * RelativeUrl escapes file names. WriteTicket builds the whole document first and returns its
 * error before any write is attempted.
 */
#include "server/imposer/job_ticket/ticket_xml.hpp"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <string_view>

#include "base/file_io.hpp"
#include "server/imposer/job_ticket/xml_tree.hpp"
#include "server/imposer/utils/files/atomic_file.hpp"

namespace imposer::job_ticket {

namespace {

constexpr std::string_view kNamespace = "http://www.CIP4.org/JDFSchema_2_0";

// A length in points to the thousandth, without trailing zeros.
std::string Number(double value) {
  // Rounds to the thousandth first, so 12.34567 becomes 12.346 and prints as "12.346", while 10.5
  // prints as "10.500" and is trimmed to "10.5".
  double rounded = std::round(value * 1000) / 1000;
  // A value such as -0.0004 rounds to negative zero, which compares equal to 0; the assignment
  // stores positive zero in its place.
  if (rounded == 0) rounded = 0;  // no "-0"
  std::string text = fmt::format("{:.3f}", rounded);
  // The fixed format always has a decimal point, so trimming zeros stops there at the latest:
  // "100.000" becomes "100." and then "100".
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string Pair(double x, double y) { return Number(x) + " " + Number(y); }

std::string Rectangle(const vexlor::Rect& box) {
  return Pair(box.llx, box.lly) + " " + Pair(box.urx, box.ury);
}

std::string_view WorkStyleName(WorkStyle style) {
  switch (style) {
    case WorkStyle::kSimplex:
      return "Simplex";
    case WorkStyle::kWorkAndBack:
      return "WorkAndBack";
    case WorkStyle::kWorkAndTurn:
      return "WorkAndTurn";
    case WorkStyle::kWorkAndTumble:
      return "WorkAndTumble";
  }
  // Reached only for a value outside the four enumerators, which falls back to simplex.
  return "Simplex";
}

std::string_view SideName(Side side) { return side == Side::kFront ? "Front" : "Back"; }

// The processes the ticket asks for, as the schema names them.
std::string Types(const Ticket& ticket) {
  // Imposition is always named; the rest are appended in this order, each at most once.
  std::string types = "Imposition";
  bool cut = false, folded = false;
  // Cutting is named when any Cutting has blocks; one that has only cuts does not count.
  for (const Cutting& cutting : ticket.cutting) cut = cut || !cutting.blocks.empty();
  for (const Signature& signature : ticket.signatures) folded = folded || signature.folded;
  if (cut) types += " Cutting";
  if (folded) types += " Folding";
  if (!ticket.gang_elements.empty()) types += " SheetOptimizing";
  return types;
}

// A resource set of `name`, read by the processes as their input.
XmlElement InputSet(XmlElement& root, std::string_view name) {
  XmlElement set = root.Add("ResourceSet");
  set.Set("Name", name).Set("Usage", "Input");
  return set;
}

// A relative URL naming the file `name`: every byte but the unreserved
// characters percent-encoded.
std::string RelativeUrl(std::string_view name) {
  std::string url;
  for (const char c : name) {
    // The cast keeps bytes above 127 from reaching isalnum as negative values; every other byte
    // becomes a percent sign and two uppercase hex digits, so a space is %20.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~')
      url += c;
    else
      url += fmt::format("%{:02X}", byte);
  }
  return url;
}

void AddFiles(XmlElement& root, const Ticket& ticket) {
  XmlElement set = root.Add("ResourceSet");
  // The one set marked Output, because it names the PDF files; it is written even when the ticket
  // lists none.
  set.Set("Name", "RunList").Set("Usage", "Output");
  for (const PdfFile& file : ticket.files) {
    XmlElement resource = set.Add("Resource");
    // A file covering every sheet gets no Part, so it applies to all of them.
    if (!file.sheet.empty()) resource.Add("Part").Set("SheetName", file.sheet);
    resource.Add("RunList")
        .Add("FileSpec")
        .Set("URL", RelativeUrl(file.name))
        .Set("MimeType", "application/pdf");
  }
}

void AddSignatures(XmlElement& root, const Ticket& ticket) {
  if (ticket.signatures.empty()) return;
  XmlElement set = InputSet(root, "BinderySignature");
  for (const Signature& signature : ticket.signatures) {
    XmlElement resource = set.Add("Resource");
    // Each signature is its own Resource, told apart by its Part's id; NumberUp reads "cols rows",
    // for example "2 1".
    resource.Add("Part").Set("BinderySignatureID", signature.id);
    resource.Add("BinderySignature")
        .Set("BinderySignatureType", "Grid")
        .Set("NumberUp", fmt::format("{} {}", signature.cols, signature.rows));
  }
}

void AddPosition(XmlElement& layout, const Position& position) {
  XmlElement element = layout.Add("Position");
  element.Set("AbsoluteBox", Rectangle(position.box));
  // Empty strings and unset optionals leave their attribute out instead of writing it empty.
  if (!position.signature.empty()) element.Set("BinderySignatureID", position.signature);
  if (!position.block.empty()) element.Set("BlockName", position.block);
  if (!position.gang_element.empty()) element.Set("GangElementID", position.gang_element);
  if (position.stack_depth) element.Set("StackDepth", fmt::format("{}", *position.stack_depth));
  if (position.stack_ord) element.Set("StackOrd", fmt::format("{}", *position.stack_ord));
}

void AddLayouts(XmlElement& root, const Ticket& ticket) {
  XmlElement set = InputSet(root, "Layout");
  for (const Sheet& sheet : ticket.sheets)
    for (const SheetSide& side : sheet.sides) {
      XmlElement resource = set.Add("Resource");
      // The amount pool is written only when the sheet's count is known.
      if (sheet.amount)
        resource.Add("AmountPool")
            .Add("PartAmount")
            .Set("Amount", fmt::format("{}", *sheet.amount));
      // One Resource for each side of each sheet, its Part naming both the sheet and the side.
      resource.Add("Part").Set("SheetName", sheet.name).Set("Side", SideName(side.side));
      XmlElement layout = resource.Add("Layout");
      // The surface is the whole sheet from the origin: a 400 x 300 sheet gives "0 0 400 300".
      layout.Set("SurfaceContentsBox", Rectangle({0, 0, sheet.size.width, sheet.size.height}))
          .Set("WorkStyle", WorkStyleName(sheet.work_style));
      for (const Position& position : side.positions) AddPosition(layout, position);
    }
}

// The cut blocks in one resource set and the cuts in another: the schema
// lets a CuttingParams hold one or the other, not both.
void AddCutting(XmlElement& root, const Ticket& ticket) {
  // With no Cutting entries, neither CuttingParams set is written.
  if (ticket.cutting.empty()) return;
  XmlElement blocks = InputSet(root, "CuttingParams");
  blocks.Set("DescriptiveName", "Cut blocks");
  for (const Cutting& cutting : ticket.cutting) {
    XmlElement resource = blocks.Add("Resource");
    if (!cutting.sheet.empty()) resource.Add("Part").Set("SheetName", cutting.sheet);
    XmlElement params = resource.Add("CuttingParams");
    for (const CutBlock& block : cutting.blocks) {
      XmlElement element = params.Add("CutBlock");
      if (!block.signature.empty()) element.Set("BinderySignatureIDs", block.signature);
      element.Set("BlockName", block.name).Set("Box", Rectangle(block.box));
      if (!block.description.empty()) element.Set("DescriptiveName", block.description);
    }
  }
  // The second set repeats one Resource per Cutting, in the same order, holding only its cuts.
  XmlElement sequence = InputSet(root, "CuttingParams");
  sequence.Set("DescriptiveName", "Cut sequence").Set("ProcessUsage", "CutSequence");
  for (const Cutting& cutting : ticket.cutting) {
    XmlElement resource = sequence.Add("Resource");
    if (!cutting.sheet.empty()) resource.Add("Part").Set("SheetName", cutting.sheet);
    XmlElement params = resource.Add("CuttingParams");
    for (const Cut& cut : cutting.cuts) {
      const vexlor::Rect& piece = cut.piece;
      // A cut starts on the piece's lower or left edge and runs across it: a vertical cut at 40
      // through {10, 10, 76, 44} gives StartPosition "40 10" and WorkingPath "0 34".
      params.Add("Cut")
          .Set("StartPosition", cut.vertical ? Pair(cut.at, piece.lly) : Pair(piece.llx, cut.at))
          .Set("WorkingPath", cut.vertical ? Pair(0, piece.Height()) : Pair(piece.Width(), 0));
    }
  }
}

void AddGangElements(XmlElement& root, const Ticket& ticket) {
  if (ticket.gang_elements.empty()) return;
  XmlElement params =
      InputSet(root, "SheetOptimizingParams").Add("Resource").Add("SheetOptimizingParams");
  for (const GangElement& element : ticket.gang_elements)
    params.Add("GangElement")
        .Set("GangElementID", element.id)
        .Set("OrderQuantity", fmt::format("{}", element.quantity));
}

}  // namespace

base::Result<std::string> TicketXml(const Ticket& ticket) {
  XmlTree tree("XJDF", kNamespace);
  XmlElement root = tree.Root();
  root.Set("DescriptiveName", ticket.description)
      .Set("JobID", ticket.job_id)
      .Set("Types", Types(ticket))
      .Set("Version", "2.2");
  AddFiles(root, ticket);
  AddSignatures(root, ticket);
  AddLayouts(root, ticket);
  AddCutting(root, ticket);
  AddGangElements(root, ticket);
  return tree.Bytes();
}

base::Result<void> WriteTicket(const Ticket& ticket, const std::string& path,
                               utils::Checksum checksum) {
  // The XML is built before WriteAtomically is called, so a serialisation failure returns without
  // touching the path.
  auto bytes = TicketXml(ticket);
  if (!bytes) return base::Fail(bytes.error());
  return utils::WriteAtomically(
      path, [&bytes](int fd, const std::string& name) { return base::WriteAll(fd, *bytes, name); },
      utils::Durability::kSynced, checksum);
}

}  // namespace imposer::job_ticket

/*
 * Declares every record the HTTP API decodes from a body or writes as an answer. Each is a plain
 * struct whose static Fields() returns a tuple of Required and Optional rows, each pairing a JSON
 * key with a member pointer, an optional check (MinInt, NumRange, FilePath, ListLen and the like)
 * and a text. A decoding failure names the record by kName and the row by key, and validation
 * nests failures by key, record within record. Opt and List members keep presence, and an unset
 * optional key is not written. ApplyDefaults and RuleBetweenFields, where present, add defaults
 * before decoding and checks across fields.
 */
#pragma once
// Every record of the HTTP API, each describing its fields once. Rows are in
// declaration order, which is also the order keys are written and named. The
// texts of `kDescription` and of each field are the API reference's: written
// for a client's developer, sizes in millimetres.
#include <cstdint>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "server/api/enums.hpp"
#include "server/api/record_copy.hpp"
#include "server/api/schema.hpp"
#include "server/api/validation_error.hpp"

namespace imposer::api {

using OptInt = Opt<std::int64_t>;
using OptBool = Opt<bool>;
using OptString = Opt<std::string>;

// ---- shared value records ----

struct Size {
  // Bounded below only, by MinNum{1.0}: 0.5 fails. A default-constructed Size (0 x 0) fails
  // validation until both sides are set.
  double width = 0;
  double height = 0;
  // kName heads every decoding failure of the record, as in `decode Prepress: callback: decode
  // field "bleed": ...`, so renaming it changes error texts that tests compare in full.
  static constexpr std::string_view kName = "Size";
  static constexpr std::string_view kDescription =
      "A width and a height in millimetres (1 mm = 72/25.4 PDF points), each at least 1.";
  // The member pointer in each row ties the key to its field, so reordering rows changes the order
  // keys are written, not which member a key fills.
  static constexpr auto Fields() {
    return std::tuple{Required("width", &Size::width, MinNum{1.0}, "Width in millimetres."),
                      Required("height", &Size::height, MinNum{1.0}, "Height in millimetres.")};
  }
  // Exact comparison of the two doubles: 210 and 210.0000001 are unequal here. Equal and
  // LargerWithTol are the tolerant ones.
  friend bool operator==(const Size&, const Size&) = default;

  // Helpers: tolerant comparison, orientation and the "%0.1fx%0.1f" text.
  bool Equal(const Size& other) const;
  bool Larger(const Size& other) const;
  bool LargerWithTol(const Size& other) const;
  // Both compare strictly, so for a square size, width equal to height, both return false.
  bool Landscape() const { return width > height; }
  bool Portrait() const { return height > width; }
  api::Orientation Orientation() const;
  // Swaps the sides: 210 x 297 gives 297 x 210, and a square comes back unchanged.
  Size Transpose() const { return {height, width}; }
  // In the "%0.1fx%0.1f" form, 210 x 297 reads 210.0x297.0.
  std::string String() const;
};
using OptSize = Opt<Size>;

// Used both as a value a request sends (an imposition's grid, InfoImpositionReq) and as one the
// service answers (impositionChanges, largestGrid, catalogue entries), so the MinInt{1} rows hold
// for both.
struct Grid {
  // Both are at least 1 by MinInt{1}. cols x rows is the cell count, which a grid sent with an
  // imposition must make equal to nup.
  std::int64_t cols = 0;
  std::int64_t rows = 0;
  static constexpr std::string_view kName = "Grid";
  static constexpr std::string_view kDescription =
      "Cells of a sheet side in columns and rows; cells are numbered row by row from the top "
      "left, from 0.";
  static constexpr auto Fields() {
    return std::tuple{Required("cols", &Grid::cols, MinInt{1}, "Columns, across the side."),
                      Required("rows", &Grid::rows, MinInt{1}, "Rows, down the side.")};
  }
  friend bool operator==(const Grid&, const Grid&) = default;

  // A plain pair, row first, for ToCell's answer. Equality compares both parts.
  struct Cell {
    std::int64_t row;
    std::int64_t col;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  Cell ToCell(std::int64_t index) const;
  // Row-major, as kDescription numbers the cells: in a grid of 3 columns, row 1 col 2 is 1 x 3 + 2
  // = 5. Callers keep 0 <= col < cols, because the arithmetic alone would map col 3 onto the next
  // row's first cell.
  std::int64_t ToIndex(std::int64_t row, std::int64_t col) const { return row * cols + col; }
  std::int64_t IndexWithDuplexing(std::int64_t index, const DuplexAxis& duplex) const;
};

// The same record lists the overlays of an imposition and of an export of numbered sheets.
struct Overlay {
  OverlayType kind;
  // Required, but with no check: an empty string decodes and validates.
  std::string svg;
  // MinInt{1} bounds it below only, so 0 fails validation. A number past the last sheet page
  // passes here and fails when the request runs. Unset stamps the drawing on every page.
  OptInt pageNumber;
  static constexpr std::string_view kName = "Overlay";
  static constexpr std::string_view kDescription =
      "An SVG drawing stamped over whole press sheets, such as marks or numbers.";
  static constexpr auto Fields() {
    return std::tuple{
        Required("kind", &Overlay::kind,
                 "What the drawing is. Every kind is drawn the same way; the kind is written into "
                 "the sheet's content as a comment."),
        Required("svg", &Overlay::svg,
                 "SVG elements, placed inside `<svg viewBox=\"0 0 W H\" width=\"W\" "
                 "height=\"H\">` where W x H is the sheet size: one user unit is one millimetre, "
                 "the origin is the sheet's top left corner and y grows downwards. It cannot load "
                 "files or URLs (they draw nothing); `data:` URLs work. It is drawn in a process "
                 "bounded to 1 GiB, 30 s of processor time and 60 s in all. May be empty."),
        Optional("pageNumber", &Overlay::pageNumber, MinInt{1},
                 "The one sheet page that gets the drawing, counting every side from 1; leave it "
                 "out for every page. A number beyond the sheet count fails the request.")};
  }
  // Memberwise: two overlays are equal only with the same kind, the same SVG text and the same
  // pageNumber, its presence compared through Opt's own equality.
  friend bool operator==(const Overlay&, const Overlay&) = default;
};

struct PrepressMarks {
  // Each mark has three states: unset, false and true. Only true draws it, so unset and false
  // print alike, but an unset mark is left out when written while false is written as false. A
  // JSON null fails decoding instead of leaving the mark unset.
  OptBool crop;
  OptBool fold;
  OptBool registration;
  OptBool slug;
  OptBool colourBar;
  OptBool collating;
  static constexpr std::string_view kName = "PrepressMarks";
  static constexpr std::string_view kDescription =
      "Printer's marks drawn on the sheets file around the imposed area, outside the bleed and "
      "never over a page, in a colour that prints on every plate. Each is off unless true.";
  static constexpr auto Fields() {
    using R = PrepressMarks;
    return std::tuple{
        Optional("crop", &R::crop,
                 "Cut marks: 0.25 pt lines 5 mm long, from 3 mm (or the bleed, when larger) "
                 "beyond the trim, on every trim edge that lies on a cut or on the outer edge."),
        Optional("fold", &R::fold, "Dashed marks of the same length on every fold line."),
        Optional("registration", &R::registration,
                 "A registration target (circle and cross, 5 mm) at the middle of each side of "
                 "the imposed area, outside the cut marks, or beside them where the sheet has "
                 "no room beyond them."),
        Optional("slug", &R::slug,
                 "One line of small text below the imposed area, or up its left side where the "
                 "foot has no room: the source's file name (shortened in the middle to fit), "
                 "the sheet number and count, front or back, and the imposition."),
        Optional("colourBar", &R::colourBar,
                 "A colour control strip along the sheet's upper edge, the one opposite the "
                 "gripper, in DeviceCMYK: sets of 5 x 5 mm patches in two rows (solid C, M, Y, "
                 "K, the overprints C+M and C+Y; 50 % tints of C, M, Y, K, a grey of C 50 M 40 "
                 "Y 40 beside K 50, and M+Y), one set centred in each 32 mm ink zone across the "
                 "imposed width (one set when narrower; a gang's: the width items may take). It "
                 "takes a 12 mm band at that edge, outside the trims and every other mark; a "
                 "sheet without room for it fails the request."),
        Optional("collating", &R::collating,
                 "Perfect binding only, sheetwise: each sheet is a signature, its leaves "
                 "gathered in page order, and its first and last pages get a solid black mark "
                 "from 3 mm inside the spine edge out through the bleed, at most 10 mm long, "
                 "one mark length further from the head for each signature, so that a "
                 "gathered book shows a staircase down its spine. Left out elsewhere.")};
  }
  friend bool operator==(const PrepressMarks&, const PrepressMarks&) = default;
};

struct BackOffset {
  // Both rows are Required: a backOffset object without y fails in decoding with a field-required
  // error. NumRange{-5, 5} includes its ends, so 5 and -5 pass and 5.1 fails.
  double x = 0;
  double y = 0;
  static constexpr std::string_view kName = "BackOffset";
  static constexpr std::string_view kDescription =
      "Millimetres every back side moves, measured as on the printed back: x to its right, y "
      "up, each from -5 to 5.";
  static constexpr auto Fields() {
    return std::tuple{
        Required("x", &BackOffset::x, NumRange{-5, 5}, "Across, to the back's right."),
        Required("y", &BackOffset::y, NumRange{-5, 5}, "Up the back.")};
  }
  friend bool operator==(const BackOffset&, const BackOffset&) = default;
};

struct Prepress {
  // NumRange{0, 20}, ends included: 20 passes, while 20.01 fails with "value 20.010000 greater
  // than 20.000000". Unset reads as the 0 default.
  Opt<double> bleed;
  // NumRange{0, 5}. Imposition::RuleBetweenFields reads it with Or(0), so unset counts as 0 and
  // never trips the rule. Above 0 with impositionMode perfect, it fails under prepress, then
  // creep, with the value to six decimals.
  Opt<double> creep;
  // Any marks object sets this, even {}, which leaves every mark unset.
  Opt<PrepressMarks> marks;
  // NumRange{0, 100}: 100.5 fails with "value 100.500000 greater than 100.000000".
  Opt<double> gripper;
  // The row checks only the ranges inside BackOffset. Refusing a backOffset for a sheet worked and
  // turned is a rule across fields, and its text names the sheet work that was sent.
  Opt<BackOffset> backOffset;
  static constexpr std::string_view kName = "Prepress";
  static constexpr std::string_view kDescription =
      "Placement for print: pages placed by their trim box (TrimBox, else CropBox, else "
      "MediaBox), bleed kept beyond the trim, cut edges set apart, creep and printer's marks. "
      "Present, even as {}, it places pages by their trim and is part of every file's name.";
  static constexpr auto Fields() {
    using R = Prepress;
    return std::tuple{
        Optional("bleed", &R::bleed, NumRange{0, 20},
                 "Millimetres of artwork kept beyond each page's trim, from 0 (the default) to "
                 "20. Cut edges are twice this apart; the imposed size grows by the gaps and the "
                 "bleed all round."),
        Optional("creep", &R::creep, NumRange{0, 5},
                 "Millimetres the pages of the innermost sheet move towards the spine, the "
                 "sheets between in proportion, the outermost none; from 0 (the default) to 5. "
                 "Booklet mode only: more than 0 in perfect mode fails the request."),
        Optional("marks", &R::marks, "Printer's marks on the sheets; none when left out."),
        Optional("gripper", &R::gripper, NumRange{0, 100},
                 "Millimetres, from 0 (the default) to 100, of a band along the sheet's lower "
                 "edge where nothing is printed: the press holds the sheet there. The imposed "
                 "area and its marks are centred in the rest; with duplex short the band is "
                 "kept along the upper edge too, where the tumbled sheet is held for its back. "
                 "A side that no longer fits fails the request with the sizes."),
        Optional("backOffset", &R::backOffset,
                 "Where the press prints the back off its front: every back side, its content "
                 "and its marks, moves by this much. Sheetwise only: a sheet worked and turned "
                 "or tumbled prints both sides from one plate, and fails the request. The room "
                 "it may take is kept free on every side of front and back alike; a gang's backs "
                 "move too.")};
  }
  // Memberwise over the five Opt fields, so an empty {} decodes equal to Prepress{}.
  friend bool operator==(const Prepress&, const Prepress&) = default;
};

struct Imposition {
  // MinInt{2} refuses only counts below 2. Another count passes here and is judged against the
  // catalogue, or by the repeat modes, when the request runs.
  std::int64_t nup = 0;
  // No check: "" passes and names the one variant of an entry.
  std::string variantId;
  OptSize docOnPageSize;
  // Required, and at least 1 mm a side by Size's rows. With docOnPageSize unset the service may
  // turn it to the source's orientation and report the turn under impositionChanges.pageSize.
  Size pageSize;
  // Holding the imposed size within 0.001 mm is checked when the request runs; the row only
  // applies Size's own bounds.
  Size sheetSize;
  ImpositionMode impositionMode;
  api::Binding binding;
  DuplexAxis duplex;
  ResizeMode resizeMode;
  // Optional list: unset and [] both stamp nothing, and the order given is the order in which
  // drawings are stacked.
  List<Overlay> overlays;
  // Presence alone changes placement: an empty {} sets it and places pages by their trim, which an
  // unset prepress does not, and IsSet tells the two apart.
  Opt<Prepress> prepress;
  Opt<Grid> grid;
  Opt<SheetWork> sheetWork;
  static constexpr std::string_view kName = "Imposition";
  static constexpr std::string_view kDescription =
      "How a document is laid out on press sheets. The settings that shape a file are part of "
      "its name: pages file (docOnPageSize, pageSize, binding, impositionMode, prepress with "
      "its bleed), imposed file (those, nup, variantId, the imposed size, duplex unless it is "
      "none, the creep, and grid when given), sheets file (those, sheetSize, overlays, the "
      "marks, and sheetWork unless it is sheetwise). resizeMode acts through docOnPageSize.";
  static constexpr auto Fields() {
    using I = Imposition;
    return std::tuple{
        Required("nup", &I::nup, MinInt{2},
                 "Pages on one side of a sheet: 2, 4, 6, 8 or 10, the counts of the catalogue "
                 "(see /info-imposition), another count failing the request; any count in "
                 "stepAndRepeat and cutAndStack, which need no catalogue entry."),
        Required("variantId", &I::variantId,
                 "Variant of the catalogue entry; \"\" is the one variant of every entry."),
        Optional("docOnPageSize", &I::docOnPageSize,
                 "Size in millimetres that each source page takes on the final page. Leave it out "
                 "to have it worked out from resizeMode, with pageSize turned to the source's "
                 "orientation and binding changed to what the catalogue entry allows (reported in "
                 "impositionChanges). When given, pageSize and binding are used as sent, and a "
                 "binding the entry does not allow fails the request."),
        Required("pageSize", &I::pageSize,
                 "Final, trimmed page size in millimetres. Its orientation, with binding, gives "
                 "the binding type; nup cells of this size make the imposed size."),
        Required("sheetSize", &I::sheetSize,
                 "Press-sheet size in millimetres. The imposed sides are centred on it unscaled, "
                 "so it must be at least the imposed size (0.001 mm of tolerance)."),
        Required("impositionMode", &I::impositionMode, "Order of the pages on the sheets."),
        Required("binding", &I::binding,
                 "Edge of the final page that is bound. It may be changed to meet the catalogue "
                 "entry's binding constraint (reported in impositionChanges). stepAndRepeat and "
                 "cutAndStack bind nothing: it is kept as sent and only names the files."),
        Required("duplex", &I::duplex,
                 "How the back of a sheet lies against its front. Unless it is none, it is part of "
                 "the imposed and sheets files' names."),
        Required("resizeMode", &I::resizeMode,
                 "How source pages are fitted onto pageSize when docOnPageSize is left out; each "
                 "page keeps its proportions and is placed by mode and binding."),
        Optional("overlays", &I::overlays,
                 "Drawings stamped on the press sheets, in order, each over the ones before it."),
        Optional("prepress", &I::prepress,
                 "Trim, bleed, creep and printer's marks for print-ready PDFs. Left out, pages "
                 "are fitted by their crop box and nothing else changes."),
        Optional("grid", &I::grid,
                 "stepAndRepeat and cutAndStack only (another mode fails the request): the "
                 "cells of a side, cols x rows, which must equal nup. Left out, the shape of nup "
                 "cells that fits the sheet is chosen, the page upright or turned, leaving the "
                 "widest margin on the sheet's tighter side; with prepress the cells are set "
                 "twice the bleed apart, every grid line being a cut. When given it is part of "
                 "the imposed file's name."),
        Optional("sheetWork", &I::sheetWork,
                 "How the press prints the two sides of a sheet; sheetwise when left out. In "
                 "workAndTurn and workAndTumble each page of the sheets file holds the front "
                 "and the back of one sheet (front left and back right, or front above back), "
                 "centred together on sheetSize, which must hold both; the sheets file has "
                 "half as many pages (the last back blank for an odd count) and the imposed file "
                 "is unchanged. The turn mirrors the back as duplex does: workAndTurn needs "
                 "duplex long, workAndTumble duplex short, another duplex failing the request. "
                 "With prepress the middle is a cut with crop marks at its ends. Unless "
                 "sheetwise it is part of the sheets file's name.")};
  }
  // Memberwise over all thirteen fields, nested records included.
  friend bool operator==(const Imposition&, const Imposition&) = default;

  api::BindingType BindingType() const;
  // Creep belongs to booklets: pages of any other mode are not nested. A grid
  // belongs to the modes without a catalogue entry and holds nup cells. A
  // sheet worked and turned or tumbled needs the duplex of that turn.
  std::optional<FieldError> RuleBetweenFields() const;
};

// ---- request records ----

struct ImposeRequest {
  // FilePath{} is the row's only check. The file is read and its MD5 taken when the request runs.
  std::string filepath;
  // The subfolder is named by the source's digest, so under one outputDirBase two sources with
  // equal bytes share a folder, whatever their paths.
  std::string outputDirBase;
  // Decoded and validated with Imposition's own rows and rule, so its failures appear nested under
  // imposition, as in `invalid: imposition (invalid: prepress (...))`.
  api::Imposition imposition;
  OptBool overwrite;
  // Unset and false alike write no ticket. The answer's jobTicket is set exactly when this is
  // true.
  OptBool jobTicket;
  static constexpr std::string_view kName = "ImposeRequest";
  static constexpr std::string_view kDescription =
      "A source PDF, an imposition and where to "
      "write the files.";
  static constexpr auto Fields() {
    using R = ImposeRequest;
    return std::tuple{
        Required("filepath", &R::filepath, FilePath{},
                 "Path of the source PDF on the service's machine. The MD5 digest of its bytes "
                 "names the output folder."),
        Required("outputDirBase", &R::outputDirBase, FilePath{},
                 "Folder under which the files are written, into its subfolder named by the "
                 "source's MD5 digest (made with its parents, mode 0700)."),
        Required("imposition", &R::imposition, "The layout."),
        Optional("overwrite", &R::overwrite,
                 "true makes every file again. Absent or false reuses the files that exist: when "
                 "the sheets file exists the request answers at once and writes nothing."),
        Optional("jobTicket", &R::jobTicket,
                 "true also writes a job ticket (XJDF 2.2) beside the sheets file, named as it "
                 "with .xjdf for .pdf: the layout of every sheet and side, the blocks the sheets "
                 "are cut into and the guillotine's cuts in order, the signatures. It is reused "
                 "and made again with the sheets file. Absent or false writes none.")};
  }
};

struct ExportRequest {
  // The whole ImposeRequest nested under one key: its failures read under imposeRequest, and
  // overwrite and jobTicket go inside it, not beside filepathOutput.
  ImposeRequest imposeRequest;
  // FilePath{} only. Whether the path leads to the source or to a file of the imposition, through
  // links or `..`, is judged when the export runs.
  std::string filepathOutput;
  static constexpr std::string_view kName = "ExportRequest";
  static constexpr std::string_view kDescription =
      "An imposition whose sheets file is copied to a path of the caller's choosing.";
  static constexpr auto Fields() {
    using R = ExportRequest;
    return std::tuple{
        Required("imposeRequest", &R::imposeRequest,
                 "The imposition, run as /impose runs it: existing files are reused unless "
                 "overwrite is true."),
        Required("filepathOutput", &R::filepathOutput, FilePath{},
                 "Path the sheets file is copied to. Its folder must exist; a file there is "
                 "replaced. With the imposition's jobTicket, its ticket is written beside it, "
                 "named as it with .xjdf for .pdf (or .xjdf added), naming the copy.")};
  }
};

struct ExportNumberedRequest {
  std::string filepathOutput;
  // Size's own rows apply, at least 1 mm a side. The 5080 ceiling in the text is not a row check.
  Size sheetSize;
  // MinInt{1} sets only the lower bound; the 20000 ceiling in the text is not a row check.
  std::int64_t numSheetSides = 0;
  // Required as a key but with no ListLen, so [] decodes and passes the row. The need for a
  // pageNumbersOverlay is not a row check either.
  List<Overlay> overlays;
  static constexpr std::string_view kName = "ExportNumberedRequest";
  static constexpr std::string_view kDescription =
      "Blank press sheets carrying only overlays, such as page numbers for a proof.";
  static constexpr auto Fields() {
    using R = ExportNumberedRequest;
    return std::tuple{
        Required("filepathOutput", &R::filepathOutput, FilePath{},
                 "Path of the PDF to write. Its folder must exist; a file there is replaced."),
        Required("sheetSize", &R::sheetSize, "Sheet size in millimetres, at most 5080 a side."),
        Required("numSheetSides", &R::numSheetSides, MinInt{1},
                 "Number of sheet pages to make, every side counting, at most 20000."),
        Required("overlays", &R::overlays,
                 "Drawings stamped on the sheets, in order; at least one must be of kind "
                 "pageNumbersOverlay, else the request fails.")};
  }
};

// The catalogue's fields carry no checks; the fields of the two repeat modes
// are checked, and a rule ties them to those modes.
struct InfoImpositionReq {
  std::int64_t nup = 0;
  std::string variantId;
  Opt<ImpositionMode> impositionMode;
  OptSize pageSize;
  OptSize sheetSize;
  // The same Prepress record as an imposition's, so its ranges and decoding texts are the same
  // here; gripper and marks validate in stepAndRepeat.
  Opt<Prepress> prepress;
  Opt<Grid> grid;
  Opt<SheetWork> sheetWork;
  Opt<DuplexAxis> duplex;
  static constexpr std::string_view kName = "InfoImpositionReq";
  static constexpr std::string_view kDescription =
      "Which catalogue entry to answer, or which page and sheet to fill in stepAndRepeat or "
      "cutAndStack.";
  static constexpr auto Fields() {
    using R = InfoImpositionReq;
    return std::tuple{
        Required("nup", &R::nup,
                 "Pages per sheet side: 2, 4, 6, 8 or 10; another count fails the request. In "
                 "stepAndRepeat and cutAndStack any count from 2 to 10000: the entry answered is "
                 "the one /impose lays that count out by."),
        Required("variantId", &R::variantId, "Variant of the entry; \"\" for every entry."),
        Optional("impositionMode", &R::impositionMode,
                 "stepAndRepeat or cutAndStack to have the entry made for pageSize and sheetSize, "
                 "with the largest count that fits (largestNup); another mode, or none, answers "
                 "the catalogue entry."),
        Optional("pageSize", &R::pageSize,
                 "Final page size in millimetres, as in the imposition. Required with "
                 "stepAndRepeat and cutAndStack, refused with another mode."),
        Optional("sheetSize", &R::sheetSize,
                 "Press-sheet size in millimetres, as in the imposition. Required with "
                 "stepAndRepeat and cutAndStack, refused with another mode."),
        Optional("prepress", &R::prepress,
                 "The imposition's prepress settings: the bleed and the marks take room on the "
                 "sheet. stepAndRepeat and cutAndStack only."),
        Optional("grid", &R::grid,
                 "The imposition's grid, as in the imposition: the entry answered has it instead "
                 "of the shape chosen for the sheet. stepAndRepeat and cutAndStack only."),
        Optional("sheetWork", &R::sheetWork,
                 "The imposition's sheet work, as in the imposition: worked and turned (or "
                 "tumbled) a side has half the sheet across (or down), and the grid and the "
                 "largest count are chosen for that half. stepAndRepeat and cutAndStack only."),
        Optional("duplex", &R::duplex,
                 "The imposition's duplex: short, with a gripper, keeps the gripper band along "
                 "the sheet's upper edge too, as /impose does. Nothing else reads it.")};
  }

  // The page, sheet, prepress, grid and sheet work belong to the repeat modes, which need
  // the page and sheet; creep, counts below two and a grid of another count
  // are refused there as /impose refuses them.
  std::optional<FieldError> RuleBetweenFields() const;
};

struct PageOrderingRequest {
  // No row check: a negative count decodes and validates, and per the text gives an empty list.
  std::int64_t nPages = 0;
  // A full Imposition, decoded and validated with every row and its rule across fields, though
  // only some of its fields act on the ordering.
  Imposition imposition;
  static constexpr std::string_view kName = "PageOrderingRequest";
  static constexpr std::string_view kDescription = "A page count and an imposition.";
  static constexpr auto Fields() {
    return std::tuple{
        Required("nPages", &PageOrderingRequest::nPages,
                 "Page count of the document, at most 100000; 0 or less gives an empty list."),
        Required("imposition", &PageOrderingRequest::imposition,
                 "The layout, as for /impose. Only nup, variantId, the orientation of pageSize, "
                 "binding, impositionMode and duplex act here, and in stepAndRepeat and "
                 "cutAndStack grid, or else pageSize, sheetSize and the bleed, which choose it; "
                 "no file is read or written.")};
  }
};

struct PdfInfoRequest {
  std::string filepath;
  static constexpr std::string_view kName = "PdfInfoRequest";
  static constexpr std::string_view kDescription = "A PDF to describe.";
  static constexpr auto Fields() {
    return std::tuple{Required("filepath", &PdfInfoRequest::filepath, FilePath{},
                               "Path of the PDF on the service's machine.")};
  }
};

struct NumberedPages {
  // MinInt{1}; the 20000 ceiling in the text is not a row check.
  std::int64_t pages = 0;
  Size size;
  // ApplyDefaults sets this to "#ffffff" before decoding, so a body without it decodes with it set
  // to white rather than unset, and white adds no -bg part to the file name.
  OptString background;
  static constexpr std::string_view kName = "NumberedPages";
  static constexpr std::string_view kDescription =
      "Blank pages, each showing its page number in the middle.";
  static constexpr auto Fields() {
    using R = NumberedPages;
    return std::tuple{
        Required("pages", &R::pages, MinInt{1}, "Page count, at most 20000."),
        Required("size", &R::size, "Page size in millimetres, at most 5080 a side."),
        Optional("background", &R::background,
                 "Page colour: `#rrggbb`, `#rgb` or `r,g,b` with each component from 0 to 255.")};
  }
  // A default, applied before every decode of this record.
  void ApplyDefaults() { background.SetTo("#ffffff"); }
};

struct PdfNumberedRequest {
  std::string outputDirBase;
  // Carries NumberedPages' default background, so the file name gains -bg only for a colour other
  // than white.
  NumberedPages numberedPages;
  OptBool overwrite;
  static constexpr std::string_view kName = "PdfNumberedRequest";
  static constexpr std::string_view kDescription = "A numbered test PDF to make.";
  static constexpr auto Fields() {
    using R = PdfNumberedRequest;
    return std::tuple{
        Required("outputDirBase", &R::outputDirBase, FilePath{},
                 "Folder to write into (made with its parents). The file is named by page count "
                 "and size: numbered-p8-210.0x297.0.pdf for 8 pages of 210 x 297 mm."),
        Required("numberedPages", &R::numberedPages, "What to generate."),
        Optional("overwrite", &R::overwrite,
                 "true writes the file again. Otherwise a file of that name is kept when it is "
                 "as it was written (checked against the checksum kept beside it), else made "
                 "again.")};
  }
};

// One finished piece of a gang: its artwork, or with planOnly its size, and
// how many.
struct GangItem {
  // NameChars{64} bounds the length to 1..64 and limits the characters. Uniqueness across items is
  // not a row check but one of GangRequest's rules.
  std::string id;
  // When set, the MD5 of its bytes enters the folder name, so changed bytes at the same path lead
  // to another folder.
  OptString filepath;
  OptSize size;
  // IntRange{1, 1'000'000'000}, ends included: 0 and 1000000001 fail.
  std::int64_t quantity = 0;
  // MinNum{0}. With quantity 1000 and maxOvers 10 the plan makes from 1000 to 1000 x 1.1 = 1100
  // copies; 0 allows no overs at all, and unset leaves no cap.
  Opt<double> maxOvers;
  static constexpr std::string_view kName = "GangItem";
  static constexpr std::string_view kDescription =
      "One finished piece to make on the gang's sheets, such as a customer's business cards.";
  static constexpr auto Fields() {
    using R = GangItem;
    return std::tuple{
        Required("id", &R::id, NameChars{64},
                 "Names the item in the answer and in errors: 1 to 64 of A-Z, a-z, 0-9, '.', "
                 "'_' and '-', unique in the request."),
        Optional("filepath", &R::filepath, FilePath{},
                 "Path of the item's PDF on the service's machine: page 1 the front, page 2 the "
                 "back (duplex long or short only), no more pages. Its finished size is the "
                 "first page's TrimBox, else CropBox, else MediaBox; its artwork beyond the trim "
                 "is bleed. Required unless planOnly; the MD5 digest of its bytes is part of the "
                 "folder's name."),
        Optional("size", &R::size,
                 "The finished (trimmed) size in millimetres. Required with planOnly; with "
                 "filepath too it must be the PDF's trim within 0.1 mm. An item so small that "
                 "more than 10000 copies would fit the sheet by area fails the request."),
        Required("quantity", &R::quantity, IntRange{1, 1'000'000'000},
                 "Finished copies needed, from 1 to 1000000000. The copies made, the sum over "
                 "the layouts of the run length times the item's copies on the layout, are at "
                 "least this."),
        Optional("maxOvers", &R::maxOvers, MinNum{0},
                 "The most copies made beyond quantity, in per cent of it: at most quantity x "
                 "(1 + maxOvers / 100) are made. No cap when left out.")};
  }
  // Memberwise, so two items with the same id but another quantity are unequal.
  friend bool operator==(const GangItem&, const GangItem&) = default;
};

struct GangRequest {
  std::string outputDirBase;
  // Size's rows give at least 1 mm a side; the 5080 ceiling in the text is not a row check.
  Size sheetSize;
  // ListLen{1, 500}: [] fails at the row, as does a 501st item. Each item's own rows are checked
  // inside.
  List<GangItem> items;
  Opt<DuplexAxis> duplex;
  // The same Prepress record as an imposition's, rows and ranges alike: creep and fold marks pass
  // its rows and are refused only by GangRequest's rule across fields.
  Opt<Prepress> prepress;
  OptBool rotate;
  // MinNum{0}. With 0 a layout costs nothing, so the least cost is simply the fewest sheets.
  Opt<double> layoutCost;
  // MinInt{1}, and ApplyDefaults gives it no default, so a body without it leaves it unset,
  // meaning no limit.
  OptInt maxLayouts;
  OptBool planOnly;
  OptBool overwrite;
  static constexpr std::string_view kName = "GangRequest";
  static constexpr std::string_view kDescription =
      "Many items, each with its own quantity, to print together on the fewest press sheets, "
      "and where to write the sheets files.";
  static constexpr auto Fields() {
    using R = GangRequest;
    return std::tuple{
        Required("outputDirBase", &R::outputDirBase, FilePath{},
                 "Folder under which the sheets files are written, into its subfolder named by "
                 "the MD5 digest of the request's content: each item's id, source digest, "
                 "quantity and maxOvers, and every setting (made with its parents, mode 0700)."),
        Required("sheetSize", &R::sheetSize,
                 "Press-sheet size in millimetres, at most 5080 a side."),
        Required("items", &R::items, ListLen{1, 500},
                 "The items, 1 to 500, their ids unique. The answer's items follow this order."),
        Optional("duplex", &R::duplex,
                 "How the sheet turns for its backs: long about its vertical axis, short about "
                 "its horizontal one, so that each back lies behind its own front. none prints "
                 "fronts only, and an item of two pages fails the request."),
        Optional("prepress", &R::prepress,
                 "Bleed, gripper and printer's marks as in the imposition: crop marks at every "
                 "trim corner, registration targets at the middle of each sheet edge, the slug "
                 "along the foot. Neighbouring trims are twice the bleed apart, or further with "
                 "crop marks, whose room no item takes; the colour bar runs across the width "
                 "items may take; a back offset moves every back. Creep and fold marks fail the "
                 "request; "
                 "collating marks are left out. With duplex short and an item with a back, the "
                 "gripper band is kept along the upper edge too, where the turned sheet is held "
                 "for its back."),
        Optional("rotate", &R::rotate,
                 "Whether an item may lie turned a quarter on a layout, where that fits more."),
        Optional("layoutCost", &R::layoutCost, MinNum{0},
                 "What one more layout costs, counted in sheets (plates and make-ready). The plan "
                 "has the least cost: totalSheets + layoutCost x layoutCount."),
        Optional("maxLayouts", &R::maxLayouts, MinInt{1},
                 "The most layouts the plan may have; too few to make every quantity within its "
                 "maxOvers fails the request. No limit when left out."),
        Optional("planOnly", &R::planOnly,
                 "true plans without reading or writing any file: each item gives its size, and "
                 "the answer is complete but for the sheets files (no layout has sheets). With "
                 "duplex short the items are taken to have backs."),
        Optional("overwrite", &R::overwrite,
                 "true writes every sheets file again. Absent or false: when every layout's file "
                 "exists as it was written (checked against the checksum kept beside it) the "
                 "request answers without writing.")};
  }
  // Set before decoding, so a key in the body replaces each: duplex none, rotate true, layoutCost
  // 50, planOnly false. prepress, maxLayouts and overwrite stay unset. With the default cost, a
  // plan of 3 layouts and 1200 sheets costs 1200 + 50 x 3 = 1350.
  void ApplyDefaults() {
    duplex.SetTo(DuplexAxis::Of("none"));
    rotate.SetTo(true);
    layoutCost.SetTo(50);
    planOnly.SetTo(false);
  }

  // Ids are unique; each item has what the plan needs (a size with planOnly,
  // else a file); the prepress settings are those a gang has.
  std::optional<FieldError> RuleBetweenFields() const;
};

// ---- result records ----

struct PageInfo {
  // The media-box size, sides exchanged for a page turned by 90 or 270 degrees: an A4 portrait
  // page with rotation 90 reports 297 x 210.
  Size size;
  // No row check: any integer decodes.
  std::int64_t rotation = 0;
  static constexpr std::string_view kName = "PageInfo";
  static constexpr std::string_view kDescription = "One page of a PDF.";
  static constexpr auto Fields() {
    return std::tuple{Required("size", &PageInfo::size,
                               "Size of the media box in millimetres, width and height exchanged "
                               "for a page turned by 90 or 270 degrees."),
                      Required("rotation", &PageInfo::rotation,
                               "Rotation of the page in degrees, clockwise, as the PDF sets it.")};
  }
  friend bool operator==(const PageInfo&, const PageInfo&) = default;
};

// Descriptions of the fields that PdfInfoBasic and PdfInfo share.
namespace pdf_info_about {
// One text per shared key, given to both PdfInfoBasic and PdfInfo so that the API reference says
// the same of each.
inline constexpr std::string_view kNumberPages = "Page count.";
inline constexpr std::string_view kSize =
    "Page size in millimetres; when pages differ, that of the largest page (each page wider "
    "or taller than the pick so far replaces it).";
inline constexpr std::string_view kFileSize =
    "File size in bytes; 0 in the reports of files the service makes or plans.";
inline constexpr std::string_view kVersion =
    "PDF version, such as 1.7 or 2.0; empty in the reports of files the service makes.";
inline constexpr std::string_view kProducer =
    "Producer named in the document information; empty when there is none.";
inline constexpr std::string_view kHasMultiSizes =
    "true when the pages are not all of one size; absent otherwise.";
inline constexpr std::string_view kHasMultiRotations =
    "true when the rotated pages are not all rotated alike; absent otherwise.";
}  // namespace pdf_info_about

// Its seven rows match PdfInfo's first seven in key, member type and order. PdfInfo::ToBasic
// copies by key and type, so renaming or retyping one of the shared rows in either record stops
// that copy from compiling.
struct PdfInfoBasic {
  // MinInt{1}: a report of zero pages does not validate.
  std::int64_t numberPages = 0;
  Size size;
  // MinInt{0}; the reports of files the service makes or plans hold 0 here.
  std::int64_t fileSize = 0;
  std::string version;
  std::string producer;
  // Unset is written as no key. The text uses true only, so a reader takes unset as false.
  OptBool hasMultiSizes;
  OptBool hasMultiRotations;
  static constexpr std::string_view kName = "PdfInfoBasic";
  static constexpr std::string_view kDescription = "The basic facts of a PDF.";
  static constexpr auto Fields() {
    using R = PdfInfoBasic;
    namespace about = pdf_info_about;
    return std::tuple{
        Required("numberPages", &R::numberPages, MinInt{1}, about::kNumberPages),
        Required("size", &R::size, about::kSize),
        Required("fileSize", &R::fileSize, MinInt{0}, about::kFileSize),
        Required("version", &R::version, about::kVersion),
        Required("producer", &R::producer, about::kProducer),
        Optional("hasMultiSizes", &R::hasMultiSizes, about::kHasMultiSizes),
        Optional("hasMultiRotations", &R::hasMultiRotations, about::kHasMultiRotations)};
  }
};

struct PdfInfo {
  std::int64_t numberPages = 0;
  // For mixed sizes, each page wider or taller than the pick so far replaces it: pages of 210 x
  // 297 then 297 x 210 end at 297 x 210, since the second is wider.
  Size size;
  std::int64_t fileSize = 0;
  std::string version;
  std::string producer;
  OptBool hasMultiSizes;
  OptBool hasMultiRotations;
  // PdfInfo's own rows start here; ToBasic leaves them behind.
  std::string filepath;
  // Unset both when no page is rotated and when rotations differ; hasMultiRotations tells the two
  // cases apart.
  OptInt rotationDegrees;
  // Unset when all pages share one size and rotation, so a reader takes every page from size and
  // rotationDegrees then.
  List<PageInfo> pagesInfo;
  static constexpr std::string_view kName = "PdfInfo";
  static constexpr std::string_view kDescription =
      "The facts of a PDF file: of a source as read, or of a file the service makes or "
      "plans to make, as planned (no file size, version or producer).";
  static constexpr auto Fields() {
    using R = PdfInfo;
    namespace about = pdf_info_about;
    return std::tuple{
        Required("numberPages", &R::numberPages, MinInt{1}, about::kNumberPages),
        Required("size", &R::size, about::kSize),
        Required("fileSize", &R::fileSize, MinInt{0}, about::kFileSize),
        Required("version", &R::version, about::kVersion),
        Required("producer", &R::producer, about::kProducer),
        Optional("hasMultiSizes", &R::hasMultiSizes, about::kHasMultiSizes),
        Optional("hasMultiRotations", &R::hasMultiRotations, about::kHasMultiRotations),
        Required("filepath", &R::filepath, "Path of the file."),
        Optional("rotationDegrees", &R::rotationDegrees,
                 "Rotation in degrees shared by every rotated page; absent when no page is rotated "
                 "or rotations differ."),
        Optional("pagesInfo", &R::pagesInfo,
                 "Every page in order; present only when sizes or rotations differ.")};
  }

  // The seven shared fields, optional ones set where they are set here.
  PdfInfoBasic ToBasic() const { return CopySharedFields<PdfInfoBasic>(*this); }
};

// Slot k of a list lies on side k div nup, cell k mod nup: with nup 4, slot 6 is cell 2 of side 1,
// the first back.
struct ImposedPageOrderingInfoItem {
  // MinInt{1} holds even for a blank cell, which carries the number its page would have.
  std::int64_t pageNumber = 0;
  bool isFlipped = false;
  bool isBlank = false;
  static constexpr std::string_view kName = "ImposedPageOrderingInfoItem";
  static constexpr std::string_view kDescription =
      "One cell of a sheet side. In a list, slot k lies on sheet side k div nup (even sides "
      "are fronts, odd sides backs) in cell k mod nup, cells counted row by row from the top "
      "left of the side.";
  static constexpr auto Fields() {
    using R = ImposedPageOrderingInfoItem;
    return std::tuple{
        Required("pageNumber", &R::pageNumber, MinInt{1},
                 "Page of the document in the cell, from 1; a blank cell carries the number the "
                 "page would have."),
        Required("isFlipped", &R::isFlipped, "The page is turned by 180 degrees in its cell."),
        Required("isBlank", &R::isBlank,
                 "The cell stays empty: the document has fewer pages than the sheets hold.")};
  }
  friend bool operator==(const ImposedPageOrderingInfoItem&,
                         const ImposedPageOrderingInfoItem&) = default;
};

// Written as a bare JSON array; required wherever it occurs.
using ImposedPageOrderingInfo = List<ImposedPageOrderingInfoItem>;

// All four rows are optional, so a result that changed nothing is written as {}.
struct ImposeResultImpositionChanges {
  OptSize pageSize;
  OptSize docOnPageSize;
  OptBinding binding;
  Opt<Grid> grid;
  static constexpr std::string_view kName = "ImposeResultImpositionChanges";
  static constexpr std::string_view kDescription =
      "Settings the service changed from the request's; empty when it changed none (always "
      "when the request gave docOnPageSize).";
  static constexpr auto Fields() {
    using R = ImposeResultImpositionChanges;
    return std::tuple{
        Optional(
            "pageSize", &R::pageSize,
            "The page size turned to follow the source's orientation; present only when it was "
            "turned."),
        Optional("docOnPageSize", &R::docOnPageSize,
                 "The document-on-page size worked out; present when pageSize or binding changed."),
        Optional("binding", &R::binding,
                 "The binding changed to meet the catalogue entry's binding constraint; present "
                 "only when it changed."),
        Optional("grid", &R::grid,
                 "stepAndRepeat and cutAndStack without grid: the shape of the cells chosen for "
                 "the sheet.")};
  }
};

struct JobTicketFile {
  std::string filepath;
  static constexpr std::string_view kName = "JobTicketFile";
  static constexpr std::string_view kDescription = "A job ticket the service wrote.";
  static constexpr auto Fields() {
    using R = JobTicketFile;
    return std::tuple{Required("filepath", &R::filepath, "Path of the XJDF file.")};
  }
};

// Four PdfInfo rows: the source as read and the three files as planned. When the sheets file is
// the imposed file, sheets and imposed name the same path.
struct ImposeResult {
  PdfInfo original;
  PdfInfo pages;
  PdfInfo imposed;
  PdfInfo sheets;
  ImposeResultImpositionChanges impositionChanges;
  // ImposedPageOrderingInfo is a bare list, so this key holds a JSON array.
  ImposedPageOrderingInfo imposedPageOrderingInfo;
  Opt<JobTicketFile> jobTicket;
  static constexpr std::string_view kName = "ImposeResult";
  static constexpr std::string_view kDescription =
      "The source's facts, the three files in `outputDirBase/<MD5 of the source>/` and the page "
      "order. A file is named by the MD5 digest of the settings that make it (see Imposition), "
      "so equal settings find equal files.";
  static constexpr auto Fields() {
    using R = ImposeResult;
    return std::tuple{
        Required("original", &R::original, "The source PDF as read."),
        Required(
            "pages", &R::pages,
            "`pages-<digest>.pdf`: every source page on the final page size (the source copied "
            "as it is when its pages already have that size)."),
        Required(
            "imposed", &R::imposed,
            "`imposed-<digest>.pdf`: nup pages on each side in printing order; numberPages is the "
            "count of sheet sides and size the imposed size."),
        Required("sheets", &R::sheets,
                 "`sheets-<digest>.pdf`: each imposed side centred on the press sheet, with the "
                 "overlays. When the imposed size equals the sheet size and there are no overlays, "
                 "this is the imposed file."),
        Required("impositionChanges", &R::impositionChanges,
                 "What the service changed from the request's imposition."),
        Required("imposedPageOrderingInfo", &R::imposedPageOrderingInfo,
                 "The cells of every sheet side in order, as /page-ordering answers them."),
        Optional("jobTicket", &R::jobTicket,
                 "`sheets-<digest>.xjdf` (or `imposed-<digest>.xjdf` when the sheets are the "
                 "imposed file) beside the sheets file: present exactly when the request asked "
                 "for it.")};
  }
};

struct GangPlacement {
  std::string id;
  // In millimetres from the sheet's lower-left corner, y growing upwards as PDF draws, unlike an
  // overlay's SVG, whose origin is top left with y growing down.
  double x = 0;
  double y = 0;
  // As placed: an 85 x 55 item lying rotated has width 55 and height 85 here.
  double width = 0;
  double height = 0;
  bool rotated = false;
  static constexpr std::string_view kName = "GangPlacement";
  static constexpr std::string_view kDescription =
      "One copy of an item on a layout: its trim as placed on the sheet's front, in "
      "millimetres, measured from the sheet's lower-left corner as PDF draws.";
  static constexpr auto Fields() {
    using R = GangPlacement;
    return std::tuple{
        Required("id", &R::id, "The item's id."),
        Required("x", &R::x, "The trim's left edge, from the sheet's left edge."),
        Required("y", &R::y, "The trim's lower edge, from the sheet's lower edge."),
        Required("width", &R::width, "The trim's width as placed: the item's height when rotated."),
        Required("height", &R::height,
                 "The trim's height as placed: the item's width when rotated."),
        Required("rotated", &R::rotated,
                 "The item is turned a quarter anticlockwise, its top towards the sheet's left "
                 "edge; its back is turned a quarter clockwise on the back side.")};
  }
  friend bool operator==(const GangPlacement&, const GangPlacement&) = default;
};

// placements lists every copy, so an item's copies on a layout are the placements with its id, and
// produced counts them times runLength.
struct GangLayout {
  // MinInt{1}: a layout printed no times does not validate.
  std::int64_t runLength = 0;
  Opt<PdfInfo> sheets;
  List<GangPlacement> placements;
  static constexpr std::string_view kName = "GangLayout";
  static constexpr std::string_view kDescription =
      "One layout of a gang: a press sheet printed runLength times.";
  static constexpr auto Fields() {
    using R = GangLayout;
    return std::tuple{
        Required("runLength", &R::runLength, MinInt{1}, "Sheets printed of this layout."),
        Optional("sheets", &R::sheets,
                 "`layout-<n>.pdf` (n from 1, in the order of the layouts) in the request's "
                 "folder: one page of the sheet size per side, the front and, unless duplex is "
                 "none, the back. Reported as planned: no file size, version or producer. "
                 "Absent with planOnly, which writes no file."),
        Required("placements", &R::placements,
                 "Every copy on the sheet, in the order they are placed.")};
  }
};

struct GangItemCount {
  std::string id;
  std::int64_t quantity = 0;
  // MinInt{1}. With 4 copies on a layout run 300 times and 2 on one run 100 times, produced is 4 x
  // 300 + 2 x 100 = 1400.
  std::int64_t produced = 0;
  static constexpr std::string_view kName = "GangItemCount";
  static constexpr std::string_view kDescription = "What the plan makes of one item.";
  static constexpr auto Fields() {
    using R = GangItemCount;
    return std::tuple{Required("id", &R::id, "The item's id."),
                      Required("quantity", &R::quantity, MinInt{1}, "The copies asked for."),
                      Required("produced", &R::produced, MinInt{1},
                               "The copies made: the sum over the layouts of the run length "
                               "times the item's copies on the layout.")};
  }
  friend bool operator==(const GangItemCount&, const GangItemCount&) = default;
};

struct GangResult {
  List<GangLayout> layouts;
  List<GangItemCount> items;
  // The sum of the run lengths: runs of 300 and 100 give 400, and with layoutCost 50 over two
  // layouts cost is 400 + 50 x 2 = 500.
  std::int64_t totalSheets = 0;
  std::int64_t layoutCount = 0;
  // A double because layoutCost may be fractional: layoutCost 12.5 over 3 layouts adds 37.5.
  double cost = 0;
  // Worked: 1000 cards of 85 x 55 with bleed 3 take 91 x 61 = 5551 mm² each, 5551000 in all; over
  // 120000 mm² where items may lie that is 46.26, rounded up to 47.
  std::int64_t areaBound = 0;
  Opt<JobTicketFile> jobTicket;
  static constexpr std::string_view kName = "GangResult";
  static constexpr std::string_view kDescription =
      "The gang planned: its layouts in the order to print, what each item gets, and the cost.";
  static constexpr auto Fields() {
    using R = GangResult;
    return std::tuple{
        Required("layouts", &R::layouts, "The layouts, in the order to print."),
        Required("items", &R::items, "Every item, in the request's order."),
        Required("totalSheets", &R::totalSheets, MinInt{1},
                 "Sheets printed in all: the sum of the run lengths."),
        Required("layoutCount", &R::layoutCount, MinInt{1}, "The number of layouts."),
        Required("cost", &R::cost, "totalSheets + layoutCost x layoutCount."),
        Required("areaBound", &R::areaBound, MinInt{1},
                 "The sheets even a perfect packing would need: the sum over the items of "
                 "quantity x the trim grown by the bleed all round, divided by the area where "
                 "items may lie (the sheet less the gripper and the marks' bands), rounded up."),
        Optional("jobTicket", &R::jobTicket,
                 "`gang.xjdf` beside the layouts' files: the job ticket (XJDF 2.2) of the whole "
                 "gang, every layout a sheet with its run length, its items and cut blocks, and "
                 "the guillotine's cuts in order. Absent with planOnly, which writes no file.")};
  }
};

// ---- catalogue records ----

struct ImpositionInfoGridsSpreadsItem {
  OptBindingType bindingType;
  Grid grid;
  static constexpr std::string_view kName = "ImpositionInfoGridsSpreadsItem";
  static constexpr std::string_view kDescription =
      "How the spreads (pairs of neighbouring cells carrying two pages of a booklet) lie on a "
      "sheet side.";
  static constexpr auto Fields() {
    using R = ImpositionInfoGridsSpreadsItem;
    return std::tuple{
        Optional("bindingType", &R::bindingType,
                 "Binding type the grid applies to; absent for every binding type."),
        Required("grid", &R::grid, "Spreads across (cols) and down (rows) one side.")};
  }
};

struct PageOrderingRule {
  // ValidateLen tests only for "page"; any other kind counts pairs, so the expected length is nup
  // / 2, rounded down for an odd nup: 5 gives 2.
  PageOrderingRuleType kind;
  // When set, only "ordered" is accepted and any other kind fails in ValidateLen. A page rule with
  // workAndTurn fails first, with its own text.
  OptPageOrderingRuleSeqType seqKind;
  // Required as a key. For an ordered rule its content is replaced by 1, 3, 5, ... (a spread rule
  // with nup 8 gets 1, 3, 5, 7); otherwise its length must equal the expected count, an absent
  // list counting as 0.
  List<std::int64_t> seq;
  // ValidateLen does not read it.
  List<bool> flips;
  static constexpr std::string_view kName = "PageOrderingRule";
  static constexpr std::string_view kDescription = "How pages are ordered onto the cells.";
  static constexpr auto Fields() {
    using R = PageOrderingRule;
    return std::tuple{
        Required("kind", &R::kind, "Whether the rule places single pages or spreads."),
        Optional("seqKind", &R::seqKind, "Kind of sequence."),
        Required("seq", &R::seq,
                 "The sequence of cells; empty for an ordered sequence, which is filled in when "
                 "the rule is used."),
        Optional("flips", &R::flips,
                 "Per spread position on a side, whether the spread is turned by 180 degrees.")};
  }

  // Checks the rule against the n-up count; fills `seq` of an "ordered" rule.
  base::Result<void> ValidateLen(std::int64_t nup);
};

struct PageOrderingRuleSet {
  ImpositionMode impositionMode;
  OptBindingType bindingType;
  PageOrderingRule pageOrderingRule;
  static constexpr std::string_view kName = "PageOrderingRuleSet";
  static constexpr std::string_view kDescription =
      "The page-ordering rule of an imposition mode and binding type.";
  static constexpr auto Fields() {
    using R = PageOrderingRuleSet;
    return std::tuple{Required("impositionMode", &R::impositionMode, "Mode the rule applies to."),
                      Optional("bindingType", &R::bindingType,
                               "Binding type the rule applies to; absent for every binding type."),
                      Required("pageOrderingRule", &R::pageOrderingRule, "The rule.")};
  }
};

struct CutFold {
  SheetSplit kind;
  Direction direction;
  // No row checks on either grid number.
  std::int64_t afterGridNum = 0;
  std::int64_t exceptAfterGridNum = 0;
  static constexpr std::string_view kName = "CutFold";
  static constexpr std::string_view kDescription =
      "One finishing instruction for the printed sheet, for the client to show; the service "
      "does not act on it.";
  static constexpr auto Fields() {
    using R = CutFold;
    return std::tuple{
        Required("kind", &R::kind, "Cut or fold."),
        Required("direction", &R::direction, "Its direction."),
        Required("afterGridNum", &R::afterGridNum, "Grid line after which it is made."),
        Required("exceptAfterGridNum", &R::exceptAfterGridNum,
                 "Grid line after which it is not made.")};
  }
};

struct CutFoldSet {
  OptBindingType bindingType;
  List<CutFold> cutsAndFolds;
  static constexpr std::string_view kName = "CutFoldSet";
  static constexpr std::string_view kDescription = "The finishing instructions of a binding type.";
  static constexpr auto Fields() {
    return std::tuple{
        Optional("bindingType", &CutFoldSet::bindingType,
                 "Binding type they apply to; absent for every binding type."),
        Required("cutsAndFolds", &CutFoldSet::cutsAndFolds, "The instructions, in order.")};
  }
};

struct ImpositionInfoExamplePageOrderingInfoSetsItemKey {
  ImpositionMode impositionMode;
  api::Orientation orientation;
  api::Binding binding;
  static constexpr std::string_view kName = "ImpositionInfoExamplePageOrderingInfoSetsItemKey";
  static constexpr std::string_view kDescription = "What an example ordering is for.";
  static constexpr auto Fields() {
    using R = ImpositionInfoExamplePageOrderingInfoSetsItemKey;
    return std::tuple{Required("impositionMode", &R::impositionMode, "Imposition mode."),
                      Required("orientation", &R::orientation, "Page orientation."),
                      Required("binding", &R::binding, "Binding edge.")};
  }
};

struct ImpositionInfoExamplePageOrderingInfoSetsItem {
  ImpositionInfoExamplePageOrderingInfoSetsItemKey key;
  ImposedPageOrderingInfo info;
  static constexpr std::string_view kName = "ImpositionInfoExamplePageOrderingInfoSetsItem";
  static constexpr std::string_view kDescription = "An example ordering.";
  static constexpr auto Fields() {
    using R = ImpositionInfoExamplePageOrderingInfoSetsItem;
    return std::tuple{Required("key", &R::key, "What the example is for."),
                      Required("info", &R::info, "The cells of the sheet sides.")};
  }
};

struct ImpositionInfo {
  // No row check; the text ties it to grid's cols x rows.
  std::int64_t nup = 0;
  std::string variantId;
  Grid grid;
  List<ImpositionInfoGridsSpreadsItem> gridsSpreads;
  OrientationOrBinding pageTransposedOnSheetWhen;
  bool isSquareIsh = false;
  bool isLandscapeOrientationDefault = false;
  OptBindingType bindingConstraint;
  List<PageOrderingRuleSet> pageOrderingRuleSets;
  List<CutFoldSet> cutsAndFoldSets;
  // Required though empty in every entry, so the key is always present.
  List<ImpositionInfoExamplePageOrderingInfoSetsItem> examplePageOrderingInfoSets;
  // Set only when asked in a repeat mode. It is 0 when fewer than 2 cells fit, and then
  // largestGrid stays unset.
  OptInt largestNup;
  Opt<Grid> largestGrid;
  OptBool largestGridTurned;
  static constexpr std::string_view kName = "ImpositionInfo";
  static constexpr std::string_view kDescription =
      "An entry of the built-in catalogue of impositions: one per n-up count (2, 4, 6, 8, "
      "10), each with the one variant \"\"; or, asked in stepAndRepeat or cutAndStack, the "
      "entry made for the page and sheet with the largest count that fits.";
  static constexpr auto Fields() {
    using R = ImpositionInfo;
    return std::tuple{
        Required("nup", &R::nup, "Pages per sheet side; cols x rows of grid."),
        Required("variantId", &R::variantId, "Variant of the entry."),
        Required("grid", &R::grid, "The cells of one sheet side; each holds one page."),
        Required("gridsSpreads", &R::gridsSpreads, "How spreads lie on a side, by binding type."),
        Required("pageTransposedOnSheetWhen", &R::pageTransposedOnSheetWhen,
                 "When every page lies turned by a quarter on the sheet, so that a cell is as wide "
                 "as the page is high."),
        Required("isSquareIsh", &R::isSquareIsh,
                 "The page size is never turned to follow the source's orientation."),
        Required(
            "isLandscapeOrientationDefault", &R::isLandscapeOrientationDefault,
            "Pages are landscape by default: a landscape page size is turned to portrait for a "
            "portrait source, instead of a portrait one to landscape for a landscape source."),
        Optional("bindingConstraint", &R::bindingConstraint,
                 "The one binding type the entry works with; absent when it works with both."),
        Optional("pageOrderingRuleSets", &R::pageOrderingRuleSets,
                 "Page-ordering rules by imposition mode and binding type, searched in order."),
        Required("cutsAndFoldSets", &R::cutsAndFoldSets, "Finishing instructions by binding type."),
        Required("examplePageOrderingInfoSets", &R::examplePageOrderingInfoSets,
                 "Example orderings; empty in every entry."),
        Optional("largestNup", &R::largestNup,
                 "Asked in stepAndRepeat or cutAndStack only: the most cells of pageSize that fit "
                 "sheetSize, the page upright or turned, bleed and marks counted (the slug by its "
                 "height), at most 10000; 0 when fewer than 2 fit. /impose takes it as nup "
                 "without grid and refuses one more."),
        Optional("largestGrid", &R::largestGrid,
                 "The shape /impose chooses for largestNup cells, reported there in "
                 "impositionChanges.grid; absent when largestNup is 0."),
        Optional("largestGridTurned", &R::largestGridTurned,
                 "Whether the page lies turned by a quarter in largestGrid's cells. A grid sent "
                 "with a request is never turned: send largestNup without grid to have this "
                 "shape.")};
  }

  bool IsPageTransposedOnSheet(const api::Orientation& orientation,
                               const api::Binding& binding) const;
  bool IsBindingConstraintMet(const BindingType& binding_type) const;
};

// ---- error records ----

struct Error {
  std::int64_t code = 0;
  std::string message;
  // Optional: unset when the failure is none of the kinds, so a client tests presence before
  // acting on it.
  OptErrorKind kind;
  static constexpr std::string_view kName = "Error";
  static constexpr std::string_view kDescription = "Why an operation failed.";
  static constexpr auto Fields() {
    return std::tuple{
        Required("code", &Error::code, "The HTTP status of the answer: 500."),
        Required("message", &Error::message,
                 "What failed, the stage first when it is one: pdf info (reading the source), "
                 "validation, make pages, impose or make sheets."),
        Optional("kind", &Error::kind,
                 "The kind of failure, for a client to act on; absent when it is none of the "
                 "kinds.")};
  }
};

// Not a JSON object: the status to send and the `Error` body. Its validation
// checks `Response` under the name "Response".
struct ErrorStatusCode {
  std::int64_t StatusCode = 0;
  Error Response;
};

// ---- free helpers ----

double AbsPctDiff(double a, double b);
BindingType BindingTypeFromOrientationBinding(const Orientation& orientation,
                                              const Binding& binding);

}  // namespace imposer::api

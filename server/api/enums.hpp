/*
 * Declares each string enumeration as a tag struct and aliases Enum<Tag> from schema.hpp to it.
 * Each tag gives the type's name, its allowed values, a description and a description per value.
 * The tests show an Enum can hold an unlisted string that Validate then refuses. The compile check
 * shows that comparing with a literal outside the table must not build. Adding a value means
 * growing values and value_descriptions together, with their declared sizes. The Opt aliases at
 * the end wrap the enumerations used as optional members.
 */
#pragma once
// The fourteen string enumerations of the API: one table of values each, with
// what the enumeration and each value mean to a client.
#include "server/api/schema.hpp"

namespace imposer::api {

struct BindingTag {
  static constexpr std::string_view name = "Binding";
  // Keep the array size equal to the number of values. std::array accepts fewer initializers and
  // fills the rest with value-initialized entries, so a too-large size still compiles.
  static constexpr std::array<std::string_view, 2> values{"top", "side"};
  static constexpr std::string_view description = "Edge of the final page that is bound.";
  // The outer braces are for std::array and the inner ones for its built-in array. Entries follow
  // the order of values.
  static constexpr std::array<ValueDescription, 2> value_descriptions{{
      {"top", "the top edge, as a calendar or a notepad"},
      {"side", "the side edge, as a book"},
  }};
};
using Binding = Enum<BindingTag>;

// Both inputs together give the value. A portrait page bound at the top is short, a landscape page
// bound at the side is short, and a portrait page bound at the side is long.
struct BindingTypeTag {
  static constexpr std::string_view name = "BindingType";
  static constexpr std::array<std::string_view, 2> values{"long", "short"};
  static constexpr std::string_view description =
      "Whether pages are bound along their long or their short edge: short for a portrait page "
      "bound at the top or a landscape page bound at the side, long otherwise (a square page "
      "counts as portrait).";
  static constexpr std::array<ValueDescription, 2> value_descriptions{{
      {"long", "bound along the long edge"},
      {"short", "bound along the short edge"},
  }};
};
using BindingType = Enum<BindingTypeTag>;

struct DirectionTag {
  static constexpr std::string_view name = "Direction";
  static constexpr std::array<std::string_view, 2> values{"vertical", "horizontal"};
  static constexpr std::string_view description = "Direction of a cut or fold line on the sheet.";
  static constexpr std::array<ValueDescription, 2> value_descriptions{{
      {"vertical", "a vertical line"},
      {"horizontal", "a horizontal line"},
  }};
};
using Direction = Enum<DirectionTag>;

// long and short here name the turning axis of the press sheet, not the page edges that
// BindingType's same strings name.
struct DuplexAxisTag {
  static constexpr std::string_view name = "DuplexAxis";
  static constexpr std::array<std::string_view, 3> values{"long", "short", "none"};
  static constexpr std::string_view description =
      "How the back of a sheet lies against its front, as the press turns the sheet over.";
  static constexpr std::array<ValueDescription, 3> value_descriptions{{
      {"long",
       "turned over its long edge: on the back, the cells of each row are in mirrored order"},
      {"short", "turned over its short edge: on the back, the rows are in mirrored order"},
      {"none", "the back's cells are in the same order as the front's"},
  }};
};
using DuplexAxis = Enum<DuplexAxisTag>;

struct ErrorKindTag {
  static constexpr std::string_view name = "ErrorKind";
  // Six kinds. The validation tests use fileIsEmpty and outOfDiskSpace, and reject bogus.
  static constexpr std::array<std::string_view, 6> values{"pdfInfo",          "notPdfFile",
                                                          "fileIsEmpty",      "outOfDiskSpace",
                                                          "unsupportedPdfV2", "pdfWorkerEnded"};
  static constexpr std::string_view description = "The kind of an operation's failure.";
  // Several descriptions promise behaviour to clients: pdfInfo messages begin with pdf info, and
  // pdfWorkerEnded messages say which ending occurred.
  static constexpr std::array<ValueDescription, 6> value_descriptions{{
      {"pdfInfo",
       "an imposition could not read its source PDF: missing, unreadable or damaged (the message "
       "begins with pdf info)"},
      {"notPdfFile", "the file does not begin with a PDF header"},
      {"fileIsEmpty", "the file has no bytes"},
      {"outOfDiskSpace",
       "the disk filled up while a file was written; the files of earlier stages are kept and no "
       "partial file is left"},
      {"unsupportedPdfV2",
       "a PDF 2.0 source whose pages would have to be resized onto the page size; such a source is "
       "imposed only when its pages already have the page size"},
      {"pdfWorkerEnded",
       "the worker process running the operation ended before answering: it crashed on the PDF, "
       "ran out of memory or ran past its time; the message says which"},
  }};
};
using ErrorKind = Enum<ErrorKindTag>;

struct ImpositionModeTag {
  static constexpr std::string_view name = "ImpositionMode";
  static constexpr std::array<std::string_view, 4> values{"booklet", "perfect", "stepAndRepeat",
                                                          "cutAndStack"};
  static constexpr std::string_view description = "Order of the pages on the sheets.";
  // Worked numbers: in stepAndRepeat, sheet 0 carries pages 1 and 2. In cutAndStack with S = 3
  // sheets, record 4 holds pages 9 and 10 and goes to sheet 4 mod 3 = 1, cell 4 div 3 = 1.
  static constexpr std::array<ValueDescription, 4> value_descriptions{{
      {"booklet",
       "saddle-stitched booklet: the sheets are nested and folded, the first and last pages share "
       "the outer sheet"},
      {"perfect",
       "perfect binding: each sheet carries consecutive pages, front and back, and the folded or "
       "cut sheets are stacked"},
      {"stepAndRepeat",
       "every cell of a side shows the same page, for cards and labels: pages 2k+1 and 2k+2 fill "
       "the front and back of sheet k"},
      {"cutAndStack",
       "numbered jobs cut as a stack: record r (pages 2r+1 and 2r+2) goes to sheet r mod S, cell "
       "r div S, for S sheets; the stacked sheets cut into piles give the records in order"},
  }};
};
using ImpositionMode = Enum<ImpositionModeTag>;

struct OrientationTag {
  static constexpr std::string_view name = "Orientation";
  static constexpr std::array<std::string_view, 2> values{"portrait", "landscape"};
  // A square page is portrait, in line with BindingType's rule.
  static constexpr std::string_view description =
      "Orientation of a page; a square page counts as portrait.";
  static constexpr std::array<ValueDescription, 2> value_descriptions{{
      {"portrait", "higher than wide"},
      {"landscape", "wider than high"},
  }};
};
using Orientation = Enum<OrientationTag>;

// Mixes two orientations and two bindings in one enumeration.
// ImpositionInfo.pageTransposedOnSheetWhen takes it, as sidefold and portrait in the tests.
struct OrientationOrBindingTag {
  static constexpr std::string_view name = "OrientationOrBinding";
  static constexpr std::array<std::string_view, 4> values{"portrait", "landscape", "topfold",
                                                          "sidefold"};
  static constexpr std::string_view description =
      "The page orientation or binding under which pages lie turned on the sheet.";
  static constexpr std::array<ValueDescription, 4> value_descriptions{{
      {"portrait", "when the page is portrait"},
      {"landscape", "when the page is landscape"},
      {"topfold", "when the binding is top"},
      {"sidefold", "when the binding is side"},
  }};
};
using OrientationOrBinding = Enum<OrientationOrBindingTag>;

struct OverlayTypeTag {
  static constexpr std::string_view name = "OverlayType";
  static constexpr std::array<std::string_view, 3> values{"centerMarks", "sheetNumbers",
                                                          "pageNumbersOverlay"};
  // The description tells clients the kind changes no drawing. pageNumbersOverlay adds a
  // requirement on /export-numbered.
  static constexpr std::string_view description =
      "What an overlay is for; every kind is drawn alike.";
  static constexpr std::array<ValueDescription, 3> value_descriptions{{
      {"centerMarks", "centre marks"},
      {"sheetNumbers", "sheet numbers"},
      {"pageNumbersOverlay",
       "page numbers; /export-numbered needs at least one overlay of this kind"},
  }};
};
using OverlayType = Enum<OverlayTypeTag>;

struct PageOrderingRuleSeqTypeTag {
  static constexpr std::string_view name = "PageOrderingRuleSeqType";
  // workAndTurn is listed, so it passes Validate as a value, yet the description says such a rule
  // is refused.
  static constexpr std::array<std::string_view, 2> values{"ordered", "workAndTurn"};
  static constexpr std::string_view description = "How the sequence of a page-ordering rule runs.";
  static constexpr std::array<ValueDescription, 2> value_descriptions{{
      {"ordered", "the cells in order; the sequence is filled in when the rule is used"},
      {"workAndTurn",
       "work and turn; no catalogue entry uses it, and a rule of this kind is refused"},
  }};
};
using PageOrderingRuleSeqType = Enum<PageOrderingRuleSeqTypeTag>;

struct PageOrderingRuleTypeTag {
  static constexpr std::string_view name = "PageOrderingRuleType";
  static constexpr std::array<std::string_view, 2> values{"page", "spread"};
  static constexpr std::string_view description = "What a page-ordering rule places.";
  static constexpr std::array<ValueDescription, 2> value_descriptions{{
      {"page", "single pages"},
      {"spread", "spreads: pairs of pages that face each other when folded"},
  }};
};
using PageOrderingRuleType = Enum<PageOrderingRuleTypeTag>;

struct ResizeModeTag {
  static constexpr std::string_view name = "ResizeMode";
  // Both modes keep proportions. They differ only in whether smaller pages are enlarged.
  static constexpr std::array<std::string_view, 2> values{"usePdfSize", "fitMaxPageSize"};
  static constexpr std::string_view description =
      "How source pages are fitted onto the page size, keeping their proportions.";
  static constexpr std::array<ValueDescription, 2> value_descriptions{{
      {"usePdfSize",
       "pages keep their own size, and only pages larger than the page size are reduced to fit"},
      {"fitMaxPageSize", "every page is enlarged or reduced to fit the page size"},
  }};
};
using ResizeMode = Enum<ResizeModeTag>;

struct SheetSplitTag {
  static constexpr std::string_view name = "SheetSplit";
  static constexpr std::array<std::string_view, 2> values{"cut", "fold"};
  static constexpr std::string_view description = "A finishing step.";
  static constexpr std::array<ValueDescription, 2> value_descriptions{{
      {"cut", "cut the sheet"},
      {"fold", "fold the sheet"},
  }};
};
using SheetSplit = Enum<SheetSplitTag>;

struct SheetWorkTag {
  static constexpr std::string_view name = "SheetWork";
  // workAndTurn is also a PageOrderingRuleSeqType value, but the two types are distinct, so the
  // strings do not mix.
  static constexpr std::array<std::string_view, 3> values{"sheetwise", "workAndTurn",
                                                          "workAndTumble"};
  static constexpr std::string_view description =
      "How the two sides of a sheet are printed: from a plate each, or both from one plate "
      "holding front and back, the press sheet turned between the two passes and cut in two.";
  // Each work-and value ties to one duplex axis: turned with long, tumbled with short.
  static constexpr std::array<ValueDescription, 3> value_descriptions{{
      {"sheetwise", "each imposed side a sheet page of its own, front and back"},
      {"workAndTurn",
       "front and back side by side on one sheet page, front on the left; the sheet is turned "
       "over side to side (duplex long) and cut in the middle into two copies"},
      {"workAndTumble",
       "front and back one above the other on one sheet page, front on top; the sheet is turned "
       "head over foot (duplex short) and cut in the middle into two copies"},
  }};
};
using SheetWork = Enum<SheetWorkTag>;

using OptBinding = Opt<Binding>;
using OptBindingType = Opt<BindingType>;
using OptErrorKind = Opt<ErrorKind>;
using OptPageOrderingRuleSeqType = Opt<PageOrderingRuleSeqType>;

}  // namespace imposer::api

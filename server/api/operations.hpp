#pragma once
// The eight operations of the API, described once: path, names, one-line
// summary, request and result records, the Handler method and whether the
// request record is checked after decoding. The router and the API
// description both walk this table.
#include <array>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "server/api/handler.hpp"

namespace imposer::api {

struct OperationInfo {
  std::string_view path;
  std::string_view name;     // upper camel case, used in error texts
  std::string_view id;       // lower camel case
  std::string_view summary;  // the one-line description
  // What it does, what it writes and where, and when it does no work: the
  // API reference's text, for a client's developer.
  std::string_view description;
  // Reads or writes files (PDFs) on the service's machine: its requests are
  // PDF work, run on the worker pool, and only those web pages may call it
  // that the service allows (a 403 answer otherwise).
  bool uses_files = false;
};

// `Result` void: the operation answers 200 without a body.
template <class Request, class Result, auto kCall, bool kChecked>
struct Operation {
  using request_type = Request;
  using result_type = Result;
  static constexpr auto call = kCall;
  static constexpr bool checked = kChecked;
  OperationInfo info;
};

// Every operation takes POST only and a JSON body.
inline constexpr auto kOperations = std::tuple{
    Operation<ExportRequest, void, &Handler::Export, true>{
        {"/export", "Export", "export", "impose and export pdf sheets",
         "Runs the imposition as /impose does, reusing the files that exist unless overwrite "
         "is true, and copies its sheets file to filepathOutput, whose folder must exist. "
         "filepathOutput may not be the source nor a file of the imposition, however the path "
         "leads there (links, `..`). Answers 200 without a body; a failure of the imposition "
         "answers as /impose's does.",
         true}},
    Operation<ExportNumberedRequest, void, &Handler::ExportNumbered, true>{
        {"/export-numbered", "ExportNumbered", "exportNumbered",
         "export pdf sheets with numbered page overlays",
         "Makes numSheetSides white sheets of sheetSize, stamps the overlays on them in order "
         "(one with pageNumber on that sheet page only) and writes them to filepathOutput, "
         "replacing a file there. At least one overlay must be of kind pageNumbersOverlay. "
         "Answers 200 without a body.",
         true}},
    Operation<GangRequest, GangResult, &Handler::Gang, true>{
        {"/gang", "Gang", "gang", "gang items on shared press sheets",
         "Plans many items, each with its own quantity, onto the fewest press sheets: it "
         "chooses the layouts, the copies of each item on each and their run lengths for the "
         "least cost (sheets plus layoutCost for each layout), each layout one a guillotine "
         "cuts apart. Reads every item's PDF and writes one sheets file per layout, "
         "`layout-<n>.pdf`, into `outputDirBase/<MD5 of the request's content>/`. The same "
         "request gives the same plan and the same bytes, so a repeated request finds its "
         "files: unless overwrite is true, files that are as they were written (checked "
         "against the checksum kept beside each) make it answer without writing. Bad input "
         "fails before any file is written, naming the item. With planOnly it reads and writes "
         "no file and answers the plan alone.",
         true}},
    Operation<PdfNumberedRequest, PdfInfo, &Handler::GenerateNumbered, true>{
        {"/generate-numbered", "GenerateNumbered", "generateNumbered", "generate numbered pdf",
         "Writes a test PDF of blank pages, each showing its page number in the middle, to "
         "`outputDirBase/numbered-p<pages>-<width>x<height>[-bg<rrggbb>].pdf` (sizes in "
         "millimetres with one decimal, exactly when not whole tenths; the background when it "
         "is not white). A file of that name is kept unless overwrite is true or it is no "
         "longer as it was written (checked against the checksum kept beside it). Answers with "
         "what was asked for, page count, size and path: file size, version and producer stay "
         "empty.",
         true}},
    Operation<ImposeRequest, ImposeResult, &Handler::Impose, true>{
        {"/impose", "Impose", "impose", "impose pdf",
         "Reads the source PDF and writes three files into `outputDirBase/<MD5 of the "
         "source>/`: the pages file (every source page on the final page size), the imposed "
         "file (nup pages on each sheet side in printing order, turned or left blank as the "
         "order says) and the sheets file (each side centred on the press sheet, with the "
         "overlays). Each file is named by the MD5 digest of the settings that make it, so "
         "a repeated request finds its files: unless overwrite is true, three files that are "
         "as they were written (checked against the checksum kept beside each) make the "
         "request answer at once without writing, and a stage whose file is so is skipped. "
         "The answer is planned before any file is written; the reports "
         "of the three files carry no file size, version or producer. When a stage fails, "
         "the files of the stages before it stay and no partial file is left.",
         true}},
    Operation<PdfInfoRequest, PdfInfoBasic, &Handler::PdfInfo, true>{
        {"/info", "PdfInfo", "pdfInfo", "get pdf info",
         "Reads a PDF and answers its page count, page size, file size, version and producer. "
         "Writes nothing.",
         true}},
    Operation<InfoImpositionReq, ImpositionInfo, &Handler::InfoImposition, true>{
        {"/info-imposition", "InfoImposition", "infoImposition",
         "info about this type of imposition",
         "Answers the catalogue entry of an n-up count and variant: its grid of cells, how "
         "spreads lie, its page-ordering rules and the cuts and folds that finish the sheet. "
         "With impositionMode stepAndRepeat or cutAndStack, pageSize and sheetSize, it answers "
         "the entry /impose makes for nup cells instead, with the largest count of cells that "
         "fits the sheet (largestNup, largestGrid). Reads and writes no file; nup and variantId "
         "carry no checks."}},
    Operation<PageOrderingRequest, ImposedPageOrderingInfo, &Handler::PageOrdering, true>{
        {"/page-ordering", "PageOrdering", "pageOrdering",
         "get the page ordering for this imposition",
         "Answers the cells of every sheet side for a document of nPages pages: the page in "
         "each cell, whether it is turned, whether the cell stays blank. There are nup cells "
         "per side and 2 x ceil(nPages / (2 x nup)) sides, fronts and backs alternating. "
         "Reads and writes no file."}},
};

// The operation at `path` (a route path, see RoutePath), or nullptr.
inline const OperationInfo* FindOperation(std::string_view path) {
  static constexpr auto kInfos = std::apply(
      [](const auto&... op) { return std::array<OperationInfo, sizeof...(op)>{op.info...}; },
      kOperations);
  for (const OperationInfo& info : kInfos)
    if (info.path == path) return &info;
  return nullptr;
}

// Calls f(operation) for every operation, in table order.
template <class F>
constexpr void ForEachOperation(F&& f) {
  std::apply([&](const auto&... operation) { (f(operation), ...); }, kOperations);
}

}  // namespace imposer::api

#pragma once
// The plan of one imposition: every value the stages need, settled once from
// the request and the source before any file is made. Stages take it as a
// const reference, read nothing else of the request and decide nothing again.
//
// Sizes are in millimetres, the unit clients give them in and are told them
// in, and the unit the file names are digested from: kept as settled, they
// reach the answer and the digests unchanged, and each becomes points once,
// by utils::ToPoints, where it is handed to the engine. The prepress side
// layout alone is in points: it is engine geometry, laid out once here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/api/modes.hpp"
#include "server/api/records.hpp"
#include "server/imposer/prepress_plan.hpp"
#include "server/imposer/repeat/repeat_space.hpp"
#include "server/imposer/utils/pdf_files/source_digest.hpp"

namespace imposer {

// An output file as planned. Sizes in millimetres.
struct PlannedFile {
  std::string path;
  std::int64_t page_count = 0;
  api::Size size;  // of every page
};

// How the pages file is made from the source.
enum class PagesFrom {
  kSource,         // the source's bytes: it sits on the page at its own size, no prepress
  kResized,        // every page fitted by its crop box onto the page size
  kTrimsGrown,     // prepress, every trim the page size: the boxes grown by the bleed
  kResizedByTrim,  // prepress: every page resized by its trim onto the page with bleed
};

// How the sheets file is made from the imposed sides.
enum class SheetsFrom {
  kImposedFile,   // the same file: one size, nothing drawn on the sides
  kImposedSides,  // the sides as they are, with overlays or marks drawn on them
  // Each sheet page's sides centred on a larger sheet: one side, or a front
  // and back together as the sheet work pairs them.
  kCentred,
};

struct Plan {
  api::PdfInfo source;  // the source's facts as read, its path among them
  // The catalogue entry, looked up once; in stepAndRepeat and cutAndStack
  // the entry made from the imposition (repeat::RepeatEntry), and the space
  // its grid was chosen in.
  api::ImpositionInfo entry;
  std::optional<repeat::RepeatSpace> repeat_space;

  // The settled imposition: the page size turned and the binding changed as
  // the catalogue entry asks (unless the request gives the document-on-page
  // size), and what that changed, for the client to see.
  api::Size page;         // the final, trimmed page
  api::Size doc_on_page;  // the size each source page (its trim, with prepress) takes on it
  api::Mode mode = api::Mode::kBooklet;
  // How a sheet page holds the sides: one each (sheetwise), or side 2s and
  // 2s + 1 together, as work-and-turn or work-and-tumble prints them.
  api::Work sheet_work = api::Work::kSheetwise;
  api::DuplexAxis duplex;  // how the sheet turns for its backs
  api::Binding binding;
  api::BindingType binding_type;       // of `page` and `binding`
  std::vector<api::Overlay> overlays;  // drawn on every sheet
  api::ImposeResultImpositionChanges changes;
  api::ImposedPageOrderingInfo slots;  // slot k in cell k mod nup of side k div nup

  // Every source page on the page size, grown by the bleed all round when
  // there is prepress.
  PlannedFile pages;
  PagesFrom pages_from = PagesFrom::kSource;
  // The sides: entry.grid cells of the page size (turned as the entry turns
  // pages), set apart at cuts and grown by the bleed when there is prepress
  // (the size of `prepress->side`).
  PlannedFile imposed;
  PlannedFile sheets;  // the sides on the sheet size, with the overlays and marks
  SheetsFrom sheets_from = SheetsFrom::kImposedFile;
  // The job ticket beside the sheets file, when the request asks for one.
  std::optional<std::string> job_ticket;
  bool overwrite = false;  // files that exist are made again
  // Pages placed by their trim, with bleed, creep and marks: present exactly
  // when the imposition has prepress settings.
  std::optional<PrepressPlan> prepress;
  // Why the pages cannot be made from this source (prepress: a PDF 2.0
  // source, or a page whose trim cannot be read): the pages stage fails with
  // it when it has them to make.
  std::optional<base::Error> pages_refused;
};

// The plan of `request` for `source`, the document read from request.filepath:
// page size, binding and document-on-page size settled from the catalogue
// entry and the source's page size, or its first page's trim with prepress
// (unless the request gives the document-on-page size), the slot list, the
// prepress geometry, how each file is made, and the three files named by
// digests of the settings that make them, in outputDirBase/<MD5 of the
// source>/ (taken from `digest` when given, else here). Writes nothing. A
// source without facts fails behind ErrPdfInfo.
base::Result<Plan> MakePlan(const api::ImposeRequest& request, const vexlor::Document& source,
                            utils::SourceDigest* digest = nullptr);

// What the client is told of a plan.
api::ImposeResult ImposeResultOf(const Plan& plan);

// The size the source page takes on the page: fitted inside it keeping its
// proportions ("fitMaxPageSize"), or only shrunk when larger ("usePdfSize").
api::Size DocOnPageSize(const api::ResizeMode& resize_mode, const api::Size& doc,
                        const api::Size& page);

}  // namespace imposer

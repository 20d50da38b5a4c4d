#pragma once
// The plan of one imposition: everything the stages need, settled once from
// the request and the source before any file is made. Stages take it as a
// const reference and read nothing else of the request.
#include <cstdint>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/api/records.hpp"
#include "server/imposer/prepress_plan.hpp"

namespace imposer {

// An output file as planned. Sizes in millimetres.
struct PlannedFile {
  std::string path;
  std::int64_t page_count = 0;
  api::Size size;  // of every page
};

struct Plan {
  api::PdfInfo source;        // the source's facts as read, its path among them
  api::ImpositionInfo entry;  // the catalogue entry, looked up once
  // The request's imposition with page size, binding and document-on-page
  // size settled, and what settling changed for the client to see.
  api::Imposition imposition;
  api::ImposeResultImpositionChanges changes;
  api::Size cell;  // one page cell on an imposed side; entry.grid of them make the side
  api::ImposedPageOrderingInfo slots;  // slot k in cell k mod nup of side k div nup
  // Every source page on the page size, grown by the bleed all round when
  // there is prepress.
  PlannedFile pages;
  // The sides, `cell` by `entry.grid`, set apart at cuts and grown by the
  // bleed when there is prepress (the size of `prepress->side`).
  PlannedFile imposed;
  PlannedFile sheets;      // the sides on the sheet size, with the overlays and marks
  bool overwrite = false;  // files that exist are made again
  // Pages placed by their trim, with bleed, creep and marks: present exactly
  // when the imposition has prepress settings.
  std::optional<PrepressPlan> prepress;

  // The pages file is the source as it is: the document sits on the page at
  // its own size, without prepress. Otherwise every page is resized.
  bool PagesAreTheSource() const;
  // The sheets are the imposed sides as they are: both have one size.
  // Otherwise each side is put onto a sheet.
  bool SheetsAreTheImposedSides() const;
};

// The plan of `request` for `source`, the document read from request.filepath:
// page size, binding and document-on-page size settled from the catalogue
// entry and the source's page size, or its first page's trim with prepress
// (unless the request gives the document-on-page size), the slot list, the
// prepress geometry, and the three files named by digests of the settings
// that make them, in outputDirBase/<MD5 of the source>/.
// Writes nothing. A source without facts fails behind ErrPdfInfo.
base::Result<Plan> MakePlan(const api::ImposeRequest& request, const vexlor::Document& source);

// What the client is told of a plan.
api::ImposeResult ImposeResultOf(const Plan& plan);

// The size the source page takes on the page: fitted inside it keeping its
// proportions ("fitMaxPageSize"), or only shrunk when larger ("usePdfSize").
api::Size DocOnPageSize(const api::ResizeMode& resize_mode, const api::Size& doc,
                        const api::Size& page);

}  // namespace imposer

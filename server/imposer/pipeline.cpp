#include "server/imposer/pipeline.hpp"

#include "base/file_io.hpp"
#include "base/shared_errors.hpp"
#include "base/slash_path.hpp"
#include "pdf/booklet/booklet.hpp"
#include "server/imposer/booklet_pages.hpp"
#include "server/imposer/build_output.hpp"
#include "server/imposer/overlays.hpp"
#include "server/imposer/page_ordering.hpp"
#include "server/imposer/pdf_resize/positioner.hpp"
#include "server/imposer/pdf_resize/resize_pdf.hpp"
#include "server/imposer/rendering_config.hpp"
#include "server/imposer/utils/atomic_file.hpp"
#include "server/imposer/utils/document_bounds.hpp"
#include "server/imposer/utils/file_helpers.hpp"
#include "server/imposer/utils/pdf_file.hpp"
#include "server/imposer/validate.hpp"

namespace imposer {

namespace {

// The document in `doc`, else the one read from `path`.
base::Result<vexlor::Document> TakeOrRead(Handoff& doc, const std::string& path) {
  if (doc) {
    vexlor::Document taken = std::move(*doc);
    doc.reset();
    return taken;
  }
  return utils::ReadPdf(path);
}

int PageCount(std::int64_t count) { return static_cast<int>(count); }

// The pages file is the source as it is when the document sits on the page at
// its own size; otherwise every page is resized.
bool PagesAreTheSource(const api::Imposition& imposition) {
  return imposition.docOnPageSize.value.Equal(imposition.pageSize);
}

// The sheets are the imposed sides as they are when both have one size;
// otherwise each side is put onto a sheet.
bool SheetsAreTheImposedSides(const api::Imposition& imposition, const api::ImposeResult& result) {
  return result.imposed.size.Equal(imposition.sheetSize);
}

// The documents the stages will make, within the bounds of what the service
// makes, checked before any of them is begun: the pages when they are
// resized, the imposed sides, and the sheets when they differ from those.
base::Result<void> CheckPlannedDocuments(const api::Imposition& imposition,
                                         const api::ImposeResult& result) {
  if (!PagesAreTheSource(imposition))
    if (auto pages = utils::CheckDocumentBounds(result.pages.numberPages, imposition.pageSize.width,
                                                imposition.pageSize.height);
        !pages)
      return pages;
  if (auto imposed = utils::CheckDocumentBounds(
          result.imposed.numberPages, result.imposed.size.width, result.imposed.size.height);
      !imposed)
    return imposed;
  if (SheetsAreTheImposedSides(imposition, result)) return {};
  return utils::CheckDocumentBounds(result.sheets.numberPages, imposition.sheetSize.width,
                                    imposition.sheetSize.height);
}

}  // namespace

base::Result<api::ImposeResult> GeneratePagesAndImpose(api::ImposeRequest request) {
  auto plan = PlanImposition(request);
  if (!plan) return base::fail(plan.error());
  api::ImposeResult& result = plan->result;
  const api::Imposition& imposition = request.imposition;
  const bool overwrite = request.overwrite.Or(false);

  if (auto valid = Validate(imposition, result); !valid)
    return base::fail(base::Error::wrap(base::ErrValidation(), valid.error()));
  if (auto bounded = CheckPlannedDocuments(imposition, result); !bounded)
    return base::fail(base::Error::wrap(base::ErrValidation(), bounded.error()));
  if (!overwrite && utils::FileExists(result.sheets.filepath)) return std::move(result);

  Handoff doc(std::move(plan->source));
  if (auto made = MakePages(imposition, result, overwrite, doc); !made)
    return base::fail(base::Error::wrap(base::ErrMakePages(), made.error()));
  if (auto imposed = Impose(imposition, result, overwrite, doc); !imposed)
    return base::fail(base::Error::wrap(base::ErrImpose(), imposed.error()));
  if (auto sheets = MakeSheets(imposition, result, overwrite, doc); !sheets)
    return base::fail(base::Error::wrap(base::ErrMakeSheets(), sheets.error()));
  return std::move(result);
}

base::Result<void> MakePages(const api::Imposition& imposition, const api::ImposeResult& result,
                             bool overwrite, Handoff& doc) {
  const std::string& path = result.pages.filepath;
  if (!overwrite && utils::FileExists(path)) {
    doc.reset();  // the next stage reads the pages file made before
    return {};
  }
  if (auto dir = utils::MkdirP(base::DirPart(path), 0700); !dir) return dir;

  if (PagesAreTheSource(imposition)) {
    // The pages file is the source byte for byte: the bytes in hand, read
    // once for this request, never the path again, which may name another
    // file by now.
    if (!doc) return utils::CopyFile(result.original.filepath, path);
    return utils::WriteAtomically(path, [&doc](int fd, const std::string& name) {
      return base::WriteAll(fd, doc->SourceBytes(), name);
    });
  }
  const pdf_resize::PageResizePositioner positioner(imposition);
  auto source = TakeOrRead(doc, result.original.filepath);
  if (!source) return base::fail(source.error());
  auto resized = pdf_resize::ResizeDocument(
      std::make_shared<const vexlor::Document>(std::move(*source)),
      PageCount(result.original.numberPages), &positioner, result.original.size.width,
      result.original.size.height, imposition.docOnPageSize.value.width,
      imposition.docOnPageSize.value.height, imposition.pageSize.width, imposition.pageSize.height);
  if (!resized)
    return base::fail(
        base::Error::wrap_label("could not reisze original pdf onto pages", resized.error()));
  if (auto written = utils::WritePdf(*resized, path); !written) return written;
  doc = std::move(*resized);
  return {};
}

base::Result<void> Impose(const api::Imposition& imposition, const api::ImposeResult& result,
                          bool overwrite, Handoff& doc) {
  auto settings = nup(imposition);
  if (!settings) return base::fail(settings.error());
  const std::int64_t pageCount = result.pages.numberPages;
  auto slots = GetOrdering(pageCount, imposition);
  if (!slots) return base::fail(slots.error());
  const std::string& path = result.imposed.filepath;
  if (!overwrite && utils::FileExists(path)) {
    doc.reset();
    return {};
  }
  auto pages = TakeOrRead(doc, result.pages.filepath);
  if (!pages) return base::fail(pages.error());

  booklet::PageSelection allPages;
  for (int n = 1; n <= PageCount(pageCount); ++n) allPages[n] = true;
  const std::vector<booklet::BookletPage> order = BookletPagesOf(*slots);
  const booklet::OrderingFunc makeOrderingFn =
      [&order](const booklet::NUp&, const std::vector<int>&, int) { return order; };
  if (auto placed =
          booklet::BookletFromPdfWithOrdering(*pages, allPages, *settings, makeOrderingFn);
      !placed)
    return placed;
  if (auto written = utils::WritePdf(*pages, path); !written) return written;
  doc = std::move(*pages);
  return {};
}

base::Result<void> MakeSheets(const api::Imposition& imposition, const api::ImposeResult& result,
                              bool overwrite, Handoff& doc) {
  const std::string& path = result.sheets.filepath;
  if (!overwrite && utils::FileExists(path)) return {};
  auto imposed = TakeOrRead(doc, result.imposed.filepath);
  if (!imposed) return base::fail(imposed.error());

  const api::Size& sheet = imposition.sheetSize;
  const api::Size& imposedSize = result.imposed.size;
  Handoff sheets;
  if (SheetsAreTheImposedSides(imposition, result)) {
    sheets = std::move(*imposed);
  } else {
    auto resized = pdf_resize::ResizeDocument(
        std::make_shared<const vexlor::Document>(std::move(*imposed)),
        PageCount(result.imposed.numberPages), nullptr, imposedSize.width, imposedSize.height,
        imposedSize.width, imposedSize.height, sheet.width, sheet.height);
    if (!resized)
      return base::fail(
          base::Error::wrap_label("could not reisze imposed pdf onto sheets", resized.error()));
    sheets = std::move(*resized);
  }
  if (imposition.overlays && !imposition.overlays->empty())
    if (auto stamped = AddOverlays(*sheets, *imposition.overlays, sheet.width, sheet.height);
        !stamped)
      return stamped;
  return utils::WritePdf(*sheets, path);
}

base::Result<void> Export(const api::ExportRequest& request) {
  auto result = GeneratePagesAndImpose(request.imposeRequest);
  if (!result) return base::fail(result.error());
  return utils::CopyFile(result->sheets.filepath, request.filepathOutput);
}

}  // namespace imposer

#include "server/imposer/pipeline.hpp"

#include <future>

#include "base/file_io.hpp"
#include "base/release_later.hpp"
#include "base/side_thread.hpp"
#include "base/slash_path.hpp"
#include "pdf/booklet/booklet.hpp"
#include "pdf/vexlor/decode_budget.hpp"
#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "pdf/vexlor/page_reframe.hpp"
#include "server/imposer/engine_inputs.hpp"
#include "server/imposer/overlays.hpp"
#include "server/imposer/pdf_resize/positioner.hpp"
#include "server/imposer/pdf_resize/resize_pdf.hpp"
#include "server/imposer/prepress/creep.hpp"
#include "server/imposer/prepress/sheet_marks.hpp"
#include "server/imposer/prepress/slug_text.hpp"
#include "server/imposer/stage_errors.hpp"
#include "server/imposer/utils/atomic_file.hpp"
#include "server/imposer/utils/file_helpers.hpp"
#include "server/imposer/utils/pdf_file.hpp"
#include "server/imposer/validate.hpp"

namespace imposer {

namespace {

// A stage finds its file, and so makes nothing, unless asked to overwrite.
bool Found(const Plan& plan, const PlannedFile& file) {
  return !plan.overwrite && utils::FileExists(file.path);
}

// The checks and the three stages, in order, each reading the plan only.
base::Result<void> CheckAndMake(const Plan& plan, vexlor::Document source) {
  if (auto valid = Validate(plan); !valid)
    return base::Fail(base::Error::Wrap(ErrValidation(), valid.error()));
  if (auto bounded = CheckPlannedDocuments(plan); !bounded)
    return base::Fail(base::Error::Wrap(ErrValidation(), bounded.error()));
  // The sheets file is made last, so the others were made with it.
  if (Found(plan, plan.sheets)) return {};

  auto pages = MakePages(plan, std::move(source));
  if (!pages) return base::Fail(base::Error::Wrap(ErrMakePages(), pages.error()));
  // A pages file still being written (with prepress) is waited for last,
  // before the sheets file is renamed into place: its failure is reported
  // first, as the first stage's, and the sheets file exists only with it.
  const auto pages_written = [&pages]() -> base::Result<void> {
    if (auto written = pages->Finish(); !written)
      return base::Fail(base::Error::Wrap(ErrMakePages(), written.error()));
    return {};
  };
  auto imposed = MakeImposed(plan, std::move(pages->doc));
  if (!imposed) {
    if (auto written = pages_written(); !written) return written;
    return base::Fail(base::Error::Wrap(ErrImpose(), imposed.error()));
  }
  auto sheets = BuildSheets(plan, std::move(*imposed));
  if (!sheets || !*sheets) {
    if (auto written = pages_written(); !written) return written;
    if (!sheets) return base::Fail(base::Error::Wrap(ErrMakeSheets(), sheets.error()));
    return {};
  }
  auto written = WriteSheets(plan, std::move(**sheets), pages_written);
  if (auto pages_done = pages_written(); !pages_done) return pages_done;
  if (!written) return base::Fail(base::Error::Wrap(ErrMakeSheets(), written.error()));
  return {};
}

// The document handed on, else the one read from `path`.
base::Result<vexlor::Document> TakeOrRead(Handoff& doc, const std::string& path) {
  if (doc) return std::move(*doc);
  return utils::ReadPdf(path);
}

int PageCount(std::int64_t count) { return static_cast<int>(count); }

// Each slot's creep: slot k lies in cell k mod cells of side k div cells, and
// a sheet holds two sides, the outermost sheet first. None without creep.
std::vector<booklet::Offset> CreepOffsets(const PrepressPlan& prepress, std::size_t slot_count) {
  std::vector<booklet::Offset> offsets;
  if (prepress.creep_shifts.empty()) return offsets;
  const std::size_t cells = prepress.side.cells.size();
  offsets.reserve(slot_count);
  for (std::size_t k = 0; k < slot_count; ++k)
    offsets.push_back(
        prepress::TowardsSpine(prepress.creep_shifts[k / cells / 2], prepress.spines[k % cells]));
  return offsets;
}

// The slug of every sheet page: front and back of sheet 1, then of sheet 2...
std::vector<std::string> SlugTexts(const Plan& plan) {
  std::vector<std::string> slugs;
  if (!plan.prepress->marks.slug) return slugs;
  const int pages = PageCount(plan.sheets.page_count);
  for (int i = 0; i < pages; ++i)
    slugs.push_back(prepress::SlugText(plan.source.filepath, i / 2 + 1, pages / 2, i % 2 == 0,
                                       plan.imposition.nup, plan.imposition.impositionMode,
                                       plan.imposition.binding));
  return slugs;
}

// A failed resize of the source, as clients know it ("reisze" as misspelt:
// clients match this text).
base::Error ResizeError(const base::Error& cause) {
  return base::Error::WrapLabel("could not reisze original pdf onto pages", cause);
}

// The source's pages given their bleed in place, as the plan's prepress part says.
base::Result<void> ResizeToTrim(const Plan& plan, vexlor::Document& doc) {
  const pdf_resize::PageResizePositioner positioner(plan.imposition);
  const api::Size& page = plan.imposition.pageSize;
  // A trim that is the page size, as planning compares sizes, is placed as
  // the page size: one a hair larger (595.28 pt for 210 mm) is not a resize.
  const api::Size& on_page = plan.imposition.docOnPageSize.value;
  if (auto resized = pdf_resize::ResizeToTrimInPlace(doc, &positioner, plan.prepress->source_trim,
                                                     on_page.Equal(page) ? page : on_page, page,
                                                     plan.prepress->bleed);
      !resized)
    return base::Fail(ResizeError(resized.error()));
  return {};
}

// Whether every page's trim, as shown, is `page` (millimetres) as sizes are
// compared: such pages keep their size on the pages with bleed.
base::Result<bool> TrimsAreThePageSize(const vexlor::Document& doc, const api::Size& page) {
  for (int number = 1; number <= doc.PageCount(); ++number) {
    auto read = doc.PageAt(number);
    if (!read) return base::Fail(read.error());
    const vexlor::PageGeometry& geometry = read->Geometry();
    const vexlor::Dim trim = geometry.ShownSize(geometry.trim_box);
    if (!api::Size{vexlor::PointsToMm(trim.width), vexlor::PointsToMm(trim.height)}.Equal(page))
      return false;
  }
  return true;
}

// Pages with bleed. A second document read from the same bytes is resized
// and written on another thread, while this one goes on: writing the whole
// document is most of the cost, and the next stage need not wait for it.
// The source's own pages are resized in place and handed on; when every
// trim already is the page size they are handed on as they are: imposed by
// their trims they show what the resized pages show, since a cell cuts each
// page within the bleed that resizing would cut it at.
base::Result<PagesMade> MakePagesWithBleed(const Plan& plan, vexlor::Document source) {
  // Pages with bleed are redrawn pages: a PDF 2.0 source is refused here, as
  // resizing refuses it, whatever size its pages have.
  if (source.Version() >= vexlor::PdfVersion{2, 0})
    return base::Fail(ResizeError(vexlor::ErrPdfV2Unsupported()));
  auto as_they_are = TrimsAreThePageSize(source, plan.imposition.pageSize);
  if (!as_they_are) return base::Fail(as_they_are.error());
  auto write = [&plan, as_they_are = *as_they_are, bytes = source.SharedSourceBytes(),
                budget = vexlor::DecodeBudget::Current()]() -> base::Result<void> {
    const vexlor::DecodeBudget job_budget(budget);  // the job's, shared
    auto doc = vexlor::Document::ReadBytes(bytes, plan.source.filepath);
    if (!doc) return base::Fail(doc.error());
    // Pages of the final size only need their boxes grown.
    if (as_they_are) {
      if (auto grown = vexlor::GrowPagesAroundTrim(*doc, vexlor::MmToPoints(plan.prepress->bleed));
          !grown)
        return base::Fail(ResizeError(grown.error()));
    } else if (auto resized = ResizeToTrim(plan, *doc); !resized) {
      return resized;
    }
    return utils::WritePdf(*doc, plan.pages.path);
  };
  // On a thread with the job's own stack: a deep page tree recurses as deep there.
  auto task = std::make_shared<std::packaged_task<base::Result<void>()>>(write);
  PagesMade made{.file_written = task->get_future(),
                 .writer = base::SideThread::Start([task] { (*task)(); })};
  if (!made.writer) (*task)();  // no thread to be had: written here instead
  if (!*as_they_are)
    if (auto resized = ResizeToTrim(plan, source); !resized) return base::Fail(resized.error());
  made.doc = std::move(source);
  return made;
}

// The imposed sides made sheets of `sheet` in place, each side in the middle.
base::Result<void> CentreOnSheets(vexlor::Document& doc, const api::Size& sheet) {
  if (auto centred = vexlor::CentrePagesOn(
          doc, {vexlor::MmToPoints(sheet.width), vexlor::MmToPoints(sheet.height)});
      !centred)
    return centred;
  return doc.SetCatalogVersion("1.7");
}

}  // namespace

base::Result<Plan> GeneratePagesAndImpose(const api::ImposeRequest& request) {
  // The only read of the source: planning digests these bytes, and the pages
  // file is made from them.
  auto source = utils::ReadPdf(request.filepath);
  if (!source) return base::Fail(base::Error::Wrap(ErrPdfInfo(), source.error()));
  auto plan = MakePlan(request, *source);
  if (!plan) return base::Fail(plan.error());
  if (auto made = CheckAndMake(*plan, std::move(*source)); !made) return base::Fail(made.error());
  return plan;
}

base::Result<void> PagesMade::Finish() {
  if (file_written.valid()) outcome = file_written.get();
  return outcome;
}

base::Result<PagesMade> MakePages(const Plan& plan, vexlor::Document source) {
  const std::string& path = plan.pages.path;
  if (Found(plan, plan.pages)) return PagesMade{};  // the next stage reads the file made before
  if (auto dir = utils::MkdirP(base::DirPart(path), 0700); !dir) return base::Fail(dir.error());

  if (plan.PagesAreTheSource()) {
    // The pages file is the source byte for byte: the bytes in hand, read
    // once for this request, never the path again, which may name another
    // file by now.
    if (auto written = utils::WriteAtomically(path,
                                              [&source](int fd, const std::string& name) {
                                                return base::WriteAll(fd, source.SourceBytes(),
                                                                      name);
                                              });
        !written)
      return base::Fail(written.error());
    return PagesMade{.doc = std::move(source)};
  }
  if (plan.prepress) return MakePagesWithBleed(plan, std::move(source));
  const api::Imposition& imposition = plan.imposition;
  const api::Size& doc_on_page = imposition.docOnPageSize.value;
  const pdf_resize::PageResizePositioner positioner(imposition);
  auto resized =
      pdf_resize::ResizeDocument(std::make_shared<const vexlor::Document>(std::move(source)),
                                 PageCount(plan.source.numberPages), &positioner,
                                 plan.source.size.width, plan.source.size.height, doc_on_page.width,
                                 doc_on_page.height, plan.pages.size.width, plan.pages.size.height);
  if (!resized) return base::Fail(ResizeError(resized.error()));
  if (auto written = utils::WritePdf(*resized, path); !written) return base::Fail(written.error());
  return PagesMade{.doc = std::move(*resized)};
}

base::Result<Handoff> MakeImposed(const Plan& plan, Handoff pages) {
  const std::string& path = plan.imposed.path;
  if (Found(plan, plan.imposed)) return std::nullopt;
  auto doc = TakeOrRead(pages, plan.pages.path);
  if (!doc) return base::Fail(doc.error());
  const std::vector<booklet::Slot> slots = EngineSlots(plan.slots);
  if (auto placed = plan.prepress ? booklet::ImposeTrimmedPages(
                                        *doc, plan.prepress->side.size, plan.prepress->side.cells,
                                        slots, CreepOffsets(*plan.prepress, slots.size()))
                                  : booklet::ImposePages(*doc, EngineSide(plan.imposed.size),
                                                         EngineGrid(plan.entry.grid), slots);
      !placed)
    return base::Fail(placed.error());
  if (auto written = utils::WritePdf(*doc, path); !written) return base::Fail(written.error());
  return std::move(*doc);
}

base::Result<Handoff> BuildSheets(const Plan& plan, Handoff imposed) {
  if (Found(plan, plan.sheets)) return std::nullopt;
  auto doc = TakeOrRead(imposed, plan.imposed.path);
  if (!doc) return base::Fail(doc.error());

  const api::Size& sheet = plan.sheets.size;
  vexlor::Document& sheets = *doc;
  if (!plan.SheetsAreTheImposedSides()) {
    // The sides are centred on the sheets in the same document: nothing the
    // sides draw is copied again.
    if (auto centred = CentreOnSheets(sheets, sheet); !centred)
      // "reisze" as misspelt: clients match this text.
      return base::Fail(
          base::Error::WrapLabel("could not reisze imposed pdf onto sheets", centred.error()));
  }
  if (plan.prepress && plan.prepress->AnyMark())
    if (auto marked = prepress::AddSheetMarks(sheets, plan.prepress->side, plan.prepress->marks,
                                              SlugTexts(plan));
        !marked)
      return base::Fail(marked.error());
  const api::List<api::Overlay>& overlays = plan.imposition.overlays;
  if (overlays && !overlays->empty())
    if (auto stamped = AddOverlays(sheets, *overlays, sheet.width, sheet.height); !stamped)
      return base::Fail(stamped.error());
  return std::move(*doc);
}

base::Result<void> WriteSheets(const Plan& plan, vexlor::Document sheets,
                               const std::function<base::Result<void>()>& ready) {
  auto written = utils::WritePdfOnceReady(sheets, plan.sheets.path, ready);
  // Giving back the memory of a big document takes a while: the answer need
  // not wait for it.
  base::ReleaseLater(std::move(sheets));
  return written;
}

base::Result<void> Export(const api::ExportRequest& request) {
  auto plan = GeneratePagesAndImpose(request.imposeRequest);
  if (!plan) return base::Fail(plan.error());
  return utils::CopyFile(plan->sheets.path, request.filepathOutput);
}

}  // namespace imposer

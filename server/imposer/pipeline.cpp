#include "server/imposer/pipeline.hpp"

#include <future>
#include <string_view>

#include "base/release_later.hpp"
#include "base/side_thread.hpp"
#include "base/slash_path.hpp"
#include "base/work_tally.hpp"
#include "pdf/booklet/booklet.hpp"
#include "pdf/vexlor/decode_budget.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "pdf/vexlor/page_reframe.hpp"
#include "server/imposer/engine_inputs.hpp"
#include "server/imposer/job_ticket/ticket_xml.hpp"
#include "server/imposer/overlays.hpp"
#include "server/imposer/pdf_resize/resize_pdf.hpp"
#include "server/imposer/plan_ticket.hpp"
#include "server/imposer/prepress/creep.hpp"
#include "server/imposer/prepress/sheet_area.hpp"
#include "server/imposer/prepress/sheet_marks.hpp"
#include "server/imposer/stage_errors.hpp"
#include "server/imposer/utils/files/atomic_file.hpp"
#include "server/imposer/utils/files/cached_file.hpp"
#include "server/imposer/utils/files/content_checksum.hpp"
#include "server/imposer/utils/files/file_helpers.hpp"
#include "server/imposer/utils/files/same_file.hpp"
#include "server/imposer/utils/files/temp_files.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "server/imposer/utils/pdf_files/repaired_source.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"
#include "server/imposer/validate.hpp"

namespace imposer {

namespace {

// A stage finds its file, and so makes nothing, unless asked to overwrite. A
// file that is not as it was written is made again as if absent, and said so
// once, by the stage that makes it.
bool Found(const Plan& plan, const PlannedFile& file) {
  return !plan.overwrite && utils::ReuseCachedFile(file.path);
}

// Whether every file of the plan is there as it was written, so that no
// stage need run. Damage is left for the stage that makes the file to report.
bool AllFound(const Plan& plan) {
  if (plan.overwrite) return false;
  for (const PlannedFile* file : {&plan.sheets, &plan.imposed, &plan.pages})
    if (!utils::IsIntactCachedFile(file->path)) return false;
  return true;
}

// The checks and the three stages, in order, each reading the plan only.
base::Result<void> CheckAndMake(const Plan& plan, vexlor::Document source) {
  if (auto valid = Validate(plan); !valid)
    return base::Fail(base::Error::Wrap(ErrValidation(), valid.error()));
  if (auto bounded = CheckPlannedDocuments(plan); !bounded)
    return base::Fail(base::Error::Wrap(ErrValidation(), bounded.error()));
  // Temporary files that killed writers left go whenever the job's folder is
  // used, a cache hit included; those of live writers stay.
  utils::RemoveAllAbandonedTemps(base::DirPart(plan.sheets.path));
  // Every file named in the answer must be as it was written, the sheets
  // file's as much as those it was made from.
  const bool found = AllFound(plan);
  base::CountCacheLookup(found);
  if (found) return {};

  // The imposed file is made from the pages in hand even when the pages file
  // exists, so that it comes out the same whichever request made that file.
  // One found is checked here once, and read by the sheets stage.
  const bool imposed_exists = Found(plan, plan.imposed);
  auto pages = MakePages(plan, std::move(source), !imposed_exists);
  if (!pages) return base::Fail(base::Error::Wrap(ErrMakePages(), pages.error()));
  // A pages file still being written (with prepress) is waited for last,
  // before the sheets file is renamed into place: its failure is reported
  // first, as the first stage's, and the sheets file exists only with it.
  const auto pages_written = [&pages]() -> base::Result<void> {
    if (auto written = pages->Finish(); !written)
      return base::Fail(base::Error::Wrap(ErrMakePages(), written.error()));
    return {};
  };
  auto imposed = imposed_exists ? base::Result<Handoff>(std::nullopt)
                                : MakeImposed(plan, std::move(pages->doc));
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

// The document handed on, else the one read from `path`; either way without
// the /ID of a file it came from, so that what is made from it comes out the
// same whether the earlier stage ran in this request or before.
base::Result<vexlor::Document> TakeOrRead(Handoff& doc, const std::string& path) {
  auto taken = doc ? base::Result<vexlor::Document>(std::move(*doc)) : utils::ReadPdf(path);
  if (!taken) return taken;
  if (auto forgotten = taken->ForgetFileId(); !forgotten) return base::Fail(forgotten.error());
  return taken;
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

// Where each resized page sits on its page, by the plan's mode and binding.
pdf_resize::AnchorOfPage PageAnchors(const Plan& plan) {
  return [&plan](int page) { return pdf_resize::PageAnchor(plan.mode, plan.binding, page); };
}

// The source's pages given their bleed in place, as the plan's prepress part says.
base::Result<void> ResizeToTrim(const Plan& plan, vexlor::Document& doc) {
  const PrepressPlan& prepress = *plan.prepress;
  if (auto resized =
          pdf_resize::ResizeToTrimInPlace(doc, PageAnchors(plan), prepress.source_trim,
                                          prepress.trim_on_page, plan.page, prepress.bleed);
      !resized)
    return base::Fail(pdf_resize::SourceResizeError(resized.error()));
  return {};
}

// The pages file written by `write` on another thread, while the next stages
// go on: they need only the document in hand. That thread has the job's own
// stack: a deep page tree recurses as deep there.
PagesMade WrittenAside(std::function<base::Result<void>()> write) {
  auto task = std::make_shared<std::packaged_task<base::Result<void>()>>(std::move(write));
  PagesMade made{.file_written = task->get_future(),
                 .writer = base::SideThread::Start([task] { (*task)(); })};
  if (!made.writer) (*task)();  // no thread to be had: written here instead
  return made;
}

// Pages with bleed. A second document read from the same source is resized
// and written on another thread, while this one goes on: writing the whole
// document is most of the cost, and the next stage need not wait for it.
// The source's own pages are resized in place and handed on; when every
// trim already is the page size they are handed on as they are: imposed by
// their trims they show what the resized pages show, since a cell cuts each
// page within the bleed that resizing would cut it at.
base::Result<PagesMade> MakePagesWithBleed(const Plan& plan, vexlor::Document source,
                                           bool file_exists) {
  if (plan.pages_refused) {
    if (file_exists) return PagesMade{};
    return base::Fail(*plan.pages_refused);
  }
  const bool as_they_are = plan.pages_from == PagesFrom::kTrimsGrown;
  auto write = [&plan, as_they_are, origin = source.Source(),
                budget = vexlor::DecodeBudget::Current()]() -> base::Result<void> {
    const vexlor::DecodeBudget job_budget(budget);  // the job's, shared
    auto doc = vexlor::Document::Read(origin);
    if (!doc) return base::Fail(doc.error());
    // Pages of the final size only need their boxes grown.
    if (as_they_are) {
      if (auto grown = vexlor::GrowPagesAroundTrim(*doc, vexlor::MmToPoints(plan.prepress->bleed));
          !grown)
        return base::Fail(pdf_resize::SourceResizeError(grown.error()));
    } else if (auto resized = ResizeToTrim(plan, *doc); !resized) {
      return resized;
    }
    return utils::WritePdf(*doc, plan.pages.path, utils::Checksum::kKept);
  };
  PagesMade made = file_exists ? PagesMade{} : WrittenAside(write);
  if (!as_they_are)
    if (auto resized = ResizeToTrim(plan, source); !resized) return base::Fail(resized.error());
  made.doc = std::move(source);
  return made;
}

// The imposed sides made sheets of `sheet` in place, each side in the middle
// of the sheet, or of the area the press leaves, every back moved by its
// offset.
base::Result<void> CentreOnSheets(const Plan& plan, vexlor::Document& doc, const api::Size& sheet) {
  const vexlor::Dim size = utils::ToPoints(sheet);
  vexlor::PageShift shift;
  if (plan.prepress && !plan.prepress->area.Whole()) {
    const prepress::Offset origin = plan.prepress->side_origin;
    const vexlor::Dim side = plan.prepress->marked.size;
    const prepress::Offset back = plan.prepress->press.back_offset;
    shift = [=](int number) -> std::array<double, 2> {
      const double x = origin.x - (size.width - side.width) / 2;
      const double y = origin.y - (size.height - side.height) / 2;
      if (!prepress::IsBackPage(number)) return {x, y};
      return {x + back.x, y + back.y};
    };
  }
  if (auto centred = vexlor::CentrePagesOn(doc, size, shift); !centred) return centred;
  return doc.SetCatalogVersion("1.7");
}

// Each front and back side, 2s + 1 and 2s + 2, made one page of the paired
// area, the front left or on top; an odd last side has an empty back.
// Sheetwise the sides stay as they are.
base::Result<void> PairSides(const Plan& plan, vexlor::Document& doc) {
  if (!prepress::PairsSides(plan.sheet_work)) return {};
  const vexlor::Dim side =
      plan.prepress ? plan.prepress->side.size : utils::ToPoints(plan.imposed.size);
  const api::Grid per_page = prepress::SidesPerSheetPage(plan.sheet_work);
  const booklet::Grid grid{.cols = static_cast<int>(per_page.cols),
                           .rows = static_cast<int>(per_page.rows)};
  const int sides = doc.PageCount();
  std::vector<booklet::Slot> slots;
  for (int number = 1; number <= sides + sides % 2; ++number)
    slots.push_back({.number = number, .blank = number > sides});
  return booklet::ImposePages(doc, prepress::PairedSize(side, plan.sheet_work), grid, slots);
}

base::Error TicketError(const base::Error& cause) {
  return base::Error::WrapLabel("could not write the job ticket", cause);
}

}  // namespace

base::Result<Plan> GeneratePagesAndImpose(const api::ImposeRequest& request) {
  // The only opening of the source: planning digests this file, and every
  // stage reads it, whatever the path names meanwhile.
  auto file = vexlor::SourceFile::Open(request.filepath);
  if (!file) return base::Fail(base::Error::Wrap(ErrPdfInfo(), file.error()));
  // Digested while it is parsed: each reads the whole of a big source.
  utils::SourceDigest digest(*file);
  auto source = utils::ReadPdf(std::move(*file));
  if (!source) return base::Fail(base::Error::Wrap(ErrPdfInfo(), source.error()));
  auto plan = MakePlan(request, *source, &digest);
  if (!plan) return base::Fail(plan.error());
  if (auto made = CheckAndMake(*plan, std::move(*source)); !made) return base::Fail(made.error());
  if (plan->job_ticket && (plan->overwrite || !utils::ReuseCachedFile(*plan->job_ticket)))
    if (auto written =
            job_ticket::WriteTicket(TicketOf(*plan), *plan->job_ticket, utils::Checksum::kKept);
        !written)
      return base::Fail(base::Error::Wrap(ErrMakeSheets(), TicketError(written.error())));
  return plan;
}

base::Result<void> PagesMade::Finish() {
  if (file_written.valid()) outcome = file_written.get();
  return outcome;
}

base::Result<PagesMade> MakePages(const Plan& plan, vexlor::Document source, bool hand_on) {
  const std::string& path = plan.pages.path;
  // A copy of the source's bytes would carry the damage of any object in
  // them: each is read before the copy is made, so that a source that needs
  // repair is written anew instead.
  if (plan.pages_from == PagesFrom::kSource) utils::ReadEveryObjectOf(source);
  const bool file_exists = Found(plan, plan.pages);
  if (file_exists && !hand_on) return PagesMade{};
  if (!file_exists)
    if (auto dir = utils::MkdirP(base::DirPart(path), 0700); !dir) return base::Fail(dir.error());

  if (plan.pages_from == PagesFrom::kSource) {
    if (file_exists) return PagesMade{.doc = std::move(source)};
    // The pages file is the source byte for byte, copied from the file
    // opened for this request, never the path again, which may name another
    // file by now; a source that needed repair is written anew instead.
    std::function<base::Result<void>()> write = [&path, origin = source.Source()] {
      return utils::WriteAtomically(
          path,
          [&origin](int fd, const std::string& name) {
            if (auto copied = origin->CopyTo(fd, name); !copied) return copied;
            return origin->CheckUnchanged();
          },
          utils::Durability::kSynced, utils::Checksum::kKept);
    };
    if (!source.Repairs().empty())
      write = [&path, origin = source.Source(), budget = vexlor::DecodeBudget::Current()] {
        const vexlor::DecodeBudget job_budget(budget);  // the job's, shared
        return utils::WriteRepairedSource(origin, path);
      };
    PagesMade made = WrittenAside(std::move(write));
    made.doc = std::move(source);
    return made;
  }
  if (plan.prepress) return MakePagesWithBleed(plan, std::move(source), file_exists);
  const api::Size& doc_on_page = plan.doc_on_page;
  auto resized =
      pdf_resize::ResizeDocument(std::make_shared<const vexlor::Document>(std::move(source)),
                                 PageCount(plan.source.numberPages), PageAnchors(plan),
                                 plan.source.size.width, plan.source.size.height, doc_on_page.width,
                                 doc_on_page.height, plan.pages.size.width, plan.pages.size.height);
  if (!resized) return base::Fail(pdf_resize::SourceResizeError(resized.error()));
  if (!file_exists)
    if (auto written = utils::WritePdf(*resized, path, utils::Checksum::kKept); !written)
      return base::Fail(written.error());
  return PagesMade{.doc = std::move(*resized)};
}

base::Result<Handoff> MakeImposed(const Plan& plan, Handoff pages) {
  const std::string& path = plan.imposed.path;
  auto doc = TakeOrRead(pages, plan.pages.path);
  if (!doc) return base::Fail(doc.error());
  const std::vector<booklet::Slot> slots = EngineSlots(plan.slots);
  if (auto placed = plan.prepress ? booklet::ImposeTrimmedPages(
                                        *doc, plan.prepress->side.size, plan.prepress->side.cells,
                                        slots, CreepOffsets(*plan.prepress, slots.size()))
                                  : booklet::ImposePages(*doc, utils::ToPoints(plan.imposed.size),
                                                         EngineGrid(plan.entry.grid), slots);
      !placed)
    return base::Fail(placed.error());
  if (auto written = utils::WritePdf(*doc, path, utils::Checksum::kKept); !written)
    return base::Fail(written.error());
  return std::move(*doc);
}

base::Result<Handoff> BuildSheets(const Plan& plan, Handoff imposed) {
  // The sheets are the imposed file, which the imposed stage made or found.
  if (plan.sheets_from == SheetsFrom::kImposedFile || Found(plan, plan.sheets)) return std::nullopt;
  auto doc = TakeOrRead(imposed, plan.imposed.path);
  if (!doc) return base::Fail(doc.error());

  const api::Size& sheet = plan.sheets.size;
  vexlor::Document& sheets = *doc;
  if (plan.sheets_from == SheetsFrom::kCentred) {
    if (auto paired = PairSides(plan, sheets); !paired)
      return base::Fail(
          base::Error::WrapLabel("could not pair imposed sides onto sheets", paired.error()));
    // The sides are centred on the sheets in the same document: nothing the
    // sides draw is copied again.
    if (auto centred = CentreOnSheets(plan, sheets, sheet); !centred)
      // "reisze" as misspelt: clients match this text.
      return base::Fail(
          base::Error::WrapLabel("could not reisze imposed pdf onto sheets", centred.error()));
  }
  if (plan.prepress && plan.prepress->AnyMark())
    if (auto marked =
            prepress::AddSheetMarks(sheets, plan.prepress->marked, plan.prepress->side_origin,
                                    plan.prepress->marks, plan.prepress->marks_fit.placement,
                                    plan.prepress->marks_fit.slug_name, plan.prepress->slug_details,
                                    plan.prepress->collating, plan.prepress->press.back_offset);
        !marked)
      return base::Fail(marked.error());
  if (!plan.overlays.empty())
    if (auto stamped = AddOverlays(sheets, plan.overlays, sheet.width, sheet.height); !stamped)
      return base::Fail(stamped.error());
  return std::move(*doc);
}

base::Result<void> WriteSheets(const Plan& plan, vexlor::Document sheets,
                               const std::function<base::Result<void>()>& ready) {
  auto written = utils::WritePdfOnceReady(sheets, plan.sheets.path, utils::Checksum::kKept, ready);
  // Giving back the memory of a big document takes a while: the answer need
  // not wait for it.
  base::ReleaseLater(std::move(sheets));
  return written;
}

namespace {

// The copy may replace none of the files the imposition reads or makes: not
// the customer's source, nor a file a later request would use again. The
// files are known once planned; the source before anything is made.
base::Result<void> CheckExportDestination(const std::string& destination,
                                          const api::ImposeRequest& request, const Plan* plan) {
  std::vector<utils::ProtectedFile> files{{"the source pdf", request.filepath}};
  if (plan)
    for (const auto& [what, file] :
         {std::pair{"the pages pdf", &plan->pages}, std::pair{"the imposed pdf", &plan->imposed},
          std::pair{"the sheets pdf", &plan->sheets}}) {
      files.push_back({what, file->path});
      files.push_back({"a checksum of the imposition", utils::ChecksumPath(file->path)});
    }
  if (plan && plan->job_ticket) {
    files.push_back({"the job ticket", *plan->job_ticket});
    files.push_back({"a checksum of the imposition", utils::ChecksumPath(*plan->job_ticket)});
  }
  if (auto none = utils::CheckNoneOf(destination, files); !none)
    return base::Fail(utils::CouldNotCopy(none.error()));
  return {};
}

// Beside an exported copy: its name with .xjdf for .pdf, else .xjdf added.
std::string ExportedTicketPath(const std::string& destination) {
  constexpr std::string_view kPdf = ".pdf";
  if (destination.ends_with(kPdf))
    return destination.substr(0, destination.size() - kPdf.size()) + ".xjdf";
  return destination + ".xjdf";
}

}  // namespace

base::Result<void> Export(const api::ExportRequest& request) {
  // The copy and, when asked for, its ticket: every destination that will be
  // refused is refused before anything is made.
  std::vector<std::string> destinations{request.filepathOutput};
  if (request.imposeRequest.jobTicket.Or(false))
    destinations.push_back(ExportedTicketPath(request.filepathOutput));
  for (const std::string& destination : destinations) {
    if (auto checked = utils::CheckCopyDestination(destination); !checked) return checked;
    if (auto checked = CheckExportDestination(destination, request.imposeRequest, nullptr);
        !checked)
      return checked;
  }
  auto plan = GeneratePagesAndImpose(request.imposeRequest);
  if (!plan) return base::Fail(plan.error());
  for (const std::string& destination : destinations)
    if (auto checked = CheckExportDestination(destination, request.imposeRequest, &*plan); !checked)
      return checked;
  if (auto copied = utils::CopyCachedFile(plan->sheets.path, request.filepathOutput); !copied)
    return copied;
  if (!plan->job_ticket) return {};
  // The ticket names the copy, beside it, as the sheets file's names that file.
  job_ticket::Ticket ticket = TicketOf(*plan);
  ticket.files = {{.name = request.filepathOutput.substr(request.filepathOutput.rfind('/') + 1)}};
  if (auto written = job_ticket::WriteTicket(ticket, destinations.back(), utils::Checksum::kNone);
      !written)
    return base::Fail(TicketError(written.error()));
  return {};
}

}  // namespace imposer

/*
 * Turns a request and the document read from its source into a Plan, which the pipeline's stages
 * then only read. MakePlan settles the catalogue entry, page orientation, binding and
 * document-on-page size, orders the slots, adds the prepress part when asked, and decides how the
 * pages and sheets are made. It also names the three files. Each name carries a digest of the
 * settings that make that file, chained from pages to imposed to sheets, under a folder named by
 * the source's digest. Changes made to the request are kept in `plan.changes`, and ImposeResultOf
 * reports them with the facts of each file.
 */
#include "server/imposer/plan.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/slash_path.hpp"
#include "pdf/vexlor/errors.hpp"
#include "server/imposer/file_settings.hpp"
#include "server/imposer/imposed_geometry.hpp"
#include "server/imposer/ordering/ordering.hpp"
#include "server/imposer/pdf_resize/positioner.hpp"
#include "server/imposer/pdf_resize/resize_pdf.hpp"
#include "server/imposer/plan_ticket.hpp"
#include "server/imposer/prepress/collating.hpp"
#include "server/imposer/repeat/entry_for.hpp"
#include "server/imposer/stage_errors.hpp"
#include "server/imposer/utils/digests/md5.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "server/imposer/utils/pdf_files/pdf_info.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer {

// Only usePdfSize keeps a document no larger than the page at scale 1; other modes scale it unless
// the sizes are equal. For example, with fitMaxPageSize a 100×100 document on a 200×300 page gets
// scale min(2, 3) = 2, giving 200×200.
api::Size DocOnPageSize(const api::ResizeMode& resize_mode, const api::Size& doc,
                        const api::Size& page) {
  // Only usePdfSize keeps a smaller page as it is; fitMaxPageSize fits it.
  const bool natural = resize_mode == "usePdfSize" ? !doc.Larger(page) : doc.Equal(page);
  // Taking the smaller ratio keeps the whole document on the page with its aspect kept. For
  // example, 210×297 on 148×210 gives min(0.705, 0.707) ≈ 0.705, which is 148×209.3.
  const double scale = natural ? 1 : std::min(page.width / doc.width, page.height / doc.height);
  return {doc.width * scale, doc.height * scale};
}

namespace {

// Settles page size, document-on-page size and binding from the catalogue
// entry, noting what changed.
void SettleSizes(const api::ImpositionInfo& entry, const api::Size& source,
                 api::Imposition& imposition, api::ImposeResultImpositionChanges& changes) {
  // Square-ish entries never have their page turned. For other entries, the page is transposed
  // when its orientation fights the source's in the way the entry's default orientation forbids.
  if (!entry.isSquareIsh) {
    const api::Size& page = imposition.pageSize;
    const bool swap = entry.isLandscapeOrientationDefault ? page.Landscape() && source.Portrait()
                                                          : page.Portrait() && source.Landscape();
    if (swap) {
      imposition.pageSize = page.Transpose();
      changes.pageSize = imposition.pageSize;
    }
  }

  // This runs after any transpose, so the document is fitted to the page as it finally stands.
  const api::Size doc_on_page = DocOnPageSize(imposition.resizeMode, source, imposition.pageSize);
  imposition.docOnPageSize = doc_on_page;

  // A binding the entry cannot take is replaced by the other of side and top, and the change is
  // reported.
  if (!entry.IsBindingConstraintMet(imposition.BindingType())) {
    imposition.binding =
        imposition.binding == "side" ? api::Binding::Of("top") : api::Binding::Of("side");
    changes.binding = imposition.binding;
  }
  // The document-on-page size is reported as changed only when the page size or binding was, even
  // though it is always set.
  if (changes.pageSize.IsSet() || changes.binding.IsSet()) changes.docOnPageSize = doc_on_page;
}

// The three files of a settled imposition, each named by the digest of the
// settings that make it, in `dir`; the sheets are the imposed file when
// `sheets_from` says so.
struct FileNames {
  // These are full paths. `sheets` equals `imposed` when the sheets are the imposed file itself.
  std::string pages, imposed, sheets;
};
base::Result<FileNames> NamesOf(const api::Imposition& imposition, const Plan& plan,
                                const api::Size& imposed_size, const std::string& dir) {
  const std::optional<PrepressPlan>& prepress = plan.prepress;
  api::Opt<PagesPrepressSettings> pages_prepress;
  api::Opt<ImposedPrepressSettings> imposed_prepress;
  api::Opt<SheetsPrepressSettings> sheets_prepress;
  if (prepress) {
    pages_prepress = PagesPrepressSettings{.bleed = prepress->bleed};
    imposed_prepress = ImposedPrepressSettings{.creep = prepress->creep};
    const prepress::MarkOptions& marks = prepress->marks;
    const api::Prepress& settings = imposition.prepress.value;
    sheets_prepress = SheetsPrepressSettings{.crop = marks.crop,
                                             .fold = marks.fold,
                                             .registration = marks.registration,
                                             .slug = marks.slug,
                                             .slug_name = prepress->source_name,
                                             .gripper = settings.gripper.Or(0),
                                             .colour_bar = marks.colour_bar,
                                             .collating = !prepress->collating.empty(),
                                             .back_offset = settings.backOffset};
  }
  // Each digest feeds the next file's settings: a pages setting that changes renames the imposed
  // and sheets files as well. Any hashing failure stops naming altogether.
  const auto pages_digest = utils::HashMd5(PagesFileSettings{
      .doc_on_page_size = imposition.docOnPageSize.value,
      .page_size = imposition.pageSize,
      .binding = imposition.binding,
      .is_perfect_bound = pdf_resize::PagesCentred(plan.mode),
      .prepress = pages_prepress,
  });
  if (!pages_digest) return base::Fail(pages_digest.error());
  const auto imposed_digest = utils::HashMd5(ImposedFileSettings{
      .pages_digest = *pages_digest,
      .nup = imposition.nup,
      .variant_id = imposition.variantId,
      .imposition_mode = imposition.impositionMode,
      .binding = imposition.binding,
      .imposed_size = imposed_size,
      .duplex = imposition.duplex,
      .prepress = imposed_prepress,
      .grid = imposition.grid,
  });
  if (!imposed_digest) return base::Fail(imposed_digest.error());
  const auto sheets_digest = utils::HashMd5(SheetsFileSettings{
      .imposed_digest = *imposed_digest,
      .size = imposition.sheetSize,
      .overlays = imposition.overlays,
      .prepress = sheets_prepress,
      .sheet_work = api::SheetWorkOf(plan.sheet_work),
  });
  if (!sheets_digest) return base::Fail(sheets_digest.error());
  // The imposed path is joined once so that, under kImposedFile, the sheets path is the same
  // string.
  const std::string imposed = base::JoinPath({dir, fmt::format("imposed-{}.pdf", *imposed_digest)});
  return FileNames{
      .pages = base::JoinPath({dir, fmt::format("pages-{}.pdf", *pages_digest)}),
      .imposed = imposed,
      .sheets = plan.sheets_from == SheetsFrom::kImposedFile
                    ? imposed
                    : base::JoinPath({dir, fmt::format("sheets-{}.pdf", *sheets_digest)}),
  };
}

// How the pages are made: with prepress, by the source's trims, read here
// since the pages stage must not decide it. A source they cannot be made
// from is noted, for that stage to refuse.
PagesFrom PagesFromSource(const vexlor::Document& source, Plan& plan) {
  // Without prepress, the pages are the source's own bytes only when the document already fills
  // the page exactly.
  if (!plan.prepress)
    return plan.doc_on_page.Equal(plan.page) ? PagesFrom::kSource : PagesFrom::kResized;
  // Pages with bleed are redrawn pages: a PDF 2.0 source is refused, as
  // resizing refuses it, whatever size its pages have.
  if (source.Version() >= vexlor::PdfVersion{2, 0}) {
    // The refusal is stored, not returned: planning goes on. The pages stage fails with it only
    // when the pages file must be made.
    plan.pages_refused = pdf_resize::SourceResizeError(vexlor::ErrPdfV2Unsupported());
    return PagesFrom::kResizedByTrim;
  }
  // An error while reading the trims is handled like the PDF 2.0 case: it is kept for the pages
  // stage.
  auto as_they_are = TrimsAreThePageSize(source, plan.page);
  if (!as_they_are) {
    plan.pages_refused = as_they_are.error();
    return PagesFrom::kResizedByTrim;
  }
  return *as_they_are ? PagesFrom::kTrimsGrown : PagesFrom::kResizedByTrim;
}

// Page count, size and path of a planned file, in the shape the answer reports.
api::PdfInfo FileFacts(const PlannedFile& file) {
  api::PdfInfo info;
  info.numberPages = file.page_count;
  info.size = file.size;
  info.filepath = file.path;
  return info;
}

}  // namespace

// `digest_aside`, when given, supplies the source digest computed while reading. Otherwise the
// digest is taken again from the document's open source, never from the path.
base::Result<Plan> MakePlan(const api::ImposeRequest& request, const vexlor::Document& source,
                            utils::SourceDigest* digest_aside) {
  auto facts = utils::PdfInfoOf(source, request.filepath);
  if (!facts) return base::Fail(base::Error::Wrap(ErrPdfInfo(), facts.error()));
  // Overwrite defaults to false, which lets every stage reuse an intact file it finds.
  Plan plan{.source = std::move(*facts), .overwrite = request.overwrite.Or(false)};
  // The request's imposition, settled here and read no further than planning.
  api::Imposition imposition = request.imposition;
  plan.mode = api::ModeOf(imposition.impositionMode);
  plan.sheet_work = api::WorkOf(imposition.sheetWork);
  plan.duplex = imposition.duplex;
  auto entry = repeat::EntryFor(imposition, plan.mode, plan.sheet_work);
  if (!entry) return base::Fail(entry.error());
  plan.entry = std::move(*entry);
  // Only repeat modes get a repeat space. A grid the request left unset is reported as the
  // entry's.
  if (api::IsRepeat(plan.mode)) {
    plan.repeat_space = repeat::SpaceFor(imposition, plan.mode, plan.sheet_work);
    if (!imposition.grid.IsSet()) plan.changes.grid = plan.entry.grid;
  }
  // With prepress the source's size is its finished page, the trim.
  api::Size source_size = plan.source.size;
  if (imposition.prepress.IsSet()) {
    auto trim = SourceTrim(source);
    if (!trim) return base::Fail(base::Error::Wrap(ErrPdfInfo(), trim.error()));
    source_size = *trim;
  }
  // A request that already gives the document-on-page size keeps its page size and binding exactly
  // as given.
  if (!imposition.docOnPageSize.IsSet())
    SettleSizes(plan.entry, source_size, imposition, plan.changes);
  plan.page = imposition.pageSize;
  plan.doc_on_page = imposition.docOnPageSize.value;
  plan.binding = imposition.binding;
  plan.binding_type = imposition.BindingType();
  if (imposition.overlays) plan.overlays = *imposition.overlays;

  const api::Size cell = CellSize(imposition, plan.entry);
  api::Size imposed_size = ImposedSize(imposition, plan.entry);
  api::Size page_size = imposition.pageSize;
  const std::int64_t page_count = plan.source.numberPages;
  auto slots = ordering::GetOrdering(plan.entry, plan.mode, imposition, page_count);
  if (!slots) return base::Fail(slots.error());
  plan.slots = std::move(*slots);
  // Integer division: the slots are expected to fill whole sides of `nup` cells.
  const auto sheet_sides = static_cast<std::int64_t>(plan.slots->size()) / plan.entry.nup;
  if (imposition.prepress.IsSet()) {
    auto prepress = PlanPrepress(imposition, plan.mode, plan.sheet_work, plan.entry, cell,
                                 sheet_sides, plan.source.filepath, source_size);
    if (!prepress) return base::Fail(prepress.error());
    plan.prepress = std::move(*prepress);
    imposed_size = PrepressImposedSize(*plan.prepress, cell);
    // The pages carry bleed on both edges. For example, bleed 3 turns a 148×210 page into 154×216,
    // while `plan.page` keeps the trim size.
    const double bleeds = 2 * plan.prepress->bleed;
    page_size = {page_size.width + bleeds, page_size.height + bleeds};
  }
  // This must follow the prepress part: PagesFromSource reads it and may set `pages_refused`.
  plan.pages_from = PagesFromSource(source, plan);
  // Collating marks are drawn only for perfect binding worked sheetwise, and only when the marks
  // ask for them.
  if (plan.prepress && plan.prepress->marks.collating && plan.mode == api::Mode::kPerfect &&
      plan.sheet_work == api::Work::kSheetwise)
    plan.prepress->collating =
        prepress::CollatingMarks(plan.prepress->side, plan.slots, plan.entry.nup,
                                 plan.binding == "top", !cell.Equal(plan.page));

  // The sheets add nothing to the sides: no overlay and no mark to draw.
  const bool nothing_drawn = plan.overlays.empty() && !(plan.prepress && plan.prepress->AnyMark());
  const bool one_size = imposed_size.Equal(imposition.sheetSize);
  // Sides are centred whenever they are paired or differ in size from the sheet. Same-sized sides
  // with nothing to draw are the imposed file itself. Otherwise they are marked or stamped in
  // place.
  plan.sheets_from = prepress::PairsSides(plan.sheet_work) || !one_size ? SheetsFrom::kCentred
                     : nothing_drawn                                    ? SheetsFrom::kImposedFile
                                                                        : SheetsFrom::kImposedSides;
  // Only centred sheets move the side to the origin that the marks' fit chose.
  if (plan.prepress && plan.sheets_from == SheetsFrom::kCentred)
    plan.prepress->side_origin = plan.prepress->marks_fit.origin;
  // The digest of the file the document was read from, through the same
  // open file, whatever the path names by now.
  auto digest = digest_aside ? digest_aside->Take() : utils::SourceMd5Hex(*source.Source());
  if (!digest) return base::Fail(base::Error::Wrap(ErrPdfInfo(), digest.error()));
  // The folder is named by the source's content, not by its path, so identical sources share
  // cached files.
  const std::string dir = base::JoinPath({request.outputDirBase, *digest});
  auto names = NamesOf(imposition, plan, imposed_size, dir);
  if (!names) return base::Fail(base::Error::WrapLabel("file names", names.error()));
  plan.pages = {std::move(names->pages), page_count, page_size};
  plan.imposed = {std::move(names->imposed), sheet_sides, imposed_size};
  // The sheets page count depends on sheet work, since paired sides share one sheet page.
  plan.sheets = {std::move(names->sheets), prepress::SheetPageCount(sheet_sides, plan.sheet_work),
                 imposition.sheetSize};
  if (request.jobTicket.Or(false)) plan.job_ticket = TicketPathOf(plan);
  return plan;
}

// Reports the source's facts, each planned file's facts, every change made to the request, the
// slot ordering and, when one was asked for, the job ticket's path.
api::ImposeResult ImposeResultOf(const Plan& plan) {
  api::ImposeResult result;
  result.original = plan.source;
  result.pages = FileFacts(plan.pages);
  result.imposed = FileFacts(plan.imposed);
  result.sheets = FileFacts(plan.sheets);
  result.impositionChanges = plan.changes;
  result.imposedPageOrderingInfo = plan.slots;
  if (plan.job_ticket) result.jobTicket = api::JobTicketFile{.filepath = *plan.job_ticket};
  return result;
}

}  // namespace imposer

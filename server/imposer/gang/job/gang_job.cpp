/*
 * Runs one gang request from start to end. A planOnly request plans from the items' given sizes
 * and answers with no files. Otherwise the PDFs are read, the plan is checked and made, and the
 * request's digest names the output folder. Each layout's sheets file and the job ticket are
 * written only when overwrite is set or no cached copy can be reused. Every refusal comes before
 * the first directory or file is made. The answer lists the plan with each layout's file and the
 * ticket's path.
 */
#include "server/imposer/gang/job/gang_job.hpp"

#include <vector>

#include "base/file_io.hpp"
#include "base/slash_path.hpp"
#include "server/imposer/gang/job/gang_answer.hpp"
#include "server/imposer/gang/job/gang_bounds.hpp"
#include "server/imposer/gang/job/gang_digest.hpp"
#include "server/imposer/gang/job/gang_inputs.hpp"
#include "server/imposer/gang/job/gang_ticket.hpp"
#include "server/imposer/gang/job/item_sources.hpp"
#include "server/imposer/gang/sheets/layout_sheets.hpp"
#include "server/imposer/job_ticket/ticket_xml.hpp"
#include "server/imposer/prepress/sheet_fit.hpp"
#include "server/imposer/stage_errors.hpp"
#include "server/imposer/utils/files/atomic_file.hpp"
#include "server/imposer/utils/files/cached_file.hpp"
#include "server/imposer/utils/files/file_helpers.hpp"

namespace imposer::gang {

namespace {

// Both the bounds check and the planner's own refusals are wrapped as validation errors. An
// oversized or unplannable gang is therefore reported as a fault in the request.
base::Result<Plan> PlanOf(const api::GangRequest& request, std::span<const Item> items) {
  if (auto bounded = CheckGangBounds(request.sheetSize, items); !bounded)
    return base::Fail(base::Error::Wrap(ErrValidation(), bounded.error()));
  auto plan = PlanGang(items, PlanSettings(request, items));
  if (!plan) return base::Fail(base::Error::Wrap(ErrValidation(), plan.error()));
  return plan;
}

// Renders layout `index` to bytes in memory first. It then writes them through
// utils::WriteAtomically, synced and with the checksum kept.
base::Result<void> WriteLayout(const Plan& plan, std::size_t index,
                               std::span<const vexlor::Document> documents,
                               const SheetsOptions& options, const std::string& path) {
  auto bytes = WriteLayoutSheets(plan, index, documents, options);
  if (!bytes) return base::Fail(bytes.error());
  return utils::WriteAtomically(
      path, [&bytes](int fd, const std::string& name) { return base::WriteAll(fd, **bytes, name); },
      utils::Durability::kSynced, utils::Checksum::kKept);
}

}  // namespace

base::Result<api::GangResult> RunGang(const api::GangRequest& request) {
  // planOnly reads nothing: PlanItems gets an empty span, and the answer gets no sheets files.
  if (request.planOnly.Or(false)) {
    const std::vector<Item> items = PlanItems(request, {});
    auto plan = PlanOf(request, items);
    if (!plan) return base::Fail(plan.error());
    return AnswerOf(*plan, items, std::nullopt);
  }
  auto sources = ReadItemSources(request);
  if (!sources) return base::Fail(sources.error());
  const std::vector<Item> items = PlanItems(request, *sources);
  auto plan = PlanOf(request, items);
  if (!plan) return base::Fail(plan.error());
  // The digest needs each source's md5, so it follows the read. The plan is made before it, so
  // that refusals come before any folder exists.
  auto digest = GangDigest(request, *sources);
  if (!digest) return base::Fail(digest.error());

  // Duplex long or short makes each sheets file two pages long; duplex none makes it one.
  const bool duplex = request.duplex.value != "none";
  const SheetsFiles files{.folder = base::JoinPath({request.outputDirBase, *digest}),
                          .sides = duplex ? 2 : 1,
                          .sheet = request.sheetSize};
  const api::Prepress& prepress = request.prepress.value;
  // The slug carries the first eight hex digits of the digest, while the ticket's job id carries
  // the whole digest.
  const SheetsOptions options{.sheet = request.sheetSize,
                              .duplex = request.duplex.value,
                              .bleed = prepress.bleed.Or(0),
                              .marks = prepress::MarkOptionsOf(prepress),
                              .slug_name = "gang-" + digest->substr(0, 8),
                              .back_offset = prepress.backOffset.value};
  // A layout is queued when overwrite is set or its file cannot be reused. For example, with three
  // layouts where only layout-2.pdf is missing, to_write holds index 1 alone.
  std::vector<std::size_t> to_write;
  for (std::size_t i = 0; i < plan->layouts.size(); ++i)
    if (request.overwrite.Or(false) || !utils::ReuseCachedFile(LayoutPath(files.folder, i)))
      to_write.push_back(i);
  if (!to_write.empty()) {
    if (auto dir = utils::MkdirP(files.folder, 0700); !dir) return base::Fail(dir.error());
    // Documents are moved out of the sources only when something must be drawn, and the sources
    // are not read after this.
    std::vector<vexlor::Document> documents;
    documents.reserve(sources->size());
    for (ItemSource& source : *sources) documents.push_back(std::move(source.doc));
    for (const std::size_t index : to_write)
      if (auto written =
              WriteLayout(*plan, index, documents, options, LayoutPath(files.folder, index));
          !written)
        return base::Fail(written.error());
  }
  const std::string ticket = TicketPath(files.folder);
  // The ticket is cached apart from the layouts, so it is written when missing even if every
  // layout was reused. MkdirP runs again because the folder may not have been made above.
  if (request.overwrite.Or(false) || !utils::ReuseCachedFile(ticket)) {
    if (auto dir = utils::MkdirP(files.folder, 0700); !dir) return base::Fail(dir.error());
    const job_ticket::Ticket described =
        GangTicketOf(*plan, items, files, options, "gang-" + *digest);
    if (auto written = job_ticket::WriteTicket(described, ticket, utils::Checksum::kKept); !written)
      return base::Fail(base::Error::WrapLabel("could not write the job ticket", written.error()));
  }
  // Only this path sets jobTicket, so a planOnly answer carries none.
  api::GangResult answer = AnswerOf(*plan, items, files);
  answer.jobTicket = api::JobTicketFile{.filepath = ticket};
  return answer;
}

}  // namespace imposer::gang

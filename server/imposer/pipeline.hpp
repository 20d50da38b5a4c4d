#pragma once
// An imposition from request to files. pipeline.cpp reads as the path of one
// request: read the source, plan, check, then the pages, imposed and sheets
// files in turn, each stage skipping its work when its file exists whole and
// overwriting was not asked for.
#include <functional>
#include <future>
#include <optional>

#include "base/error.hpp"
#include "base/side_thread.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/api/records.hpp"
#include "server/imposer/plan.hpp"

namespace imposer {

// The plan, with all three files made or found. A source that cannot be read
// fails behind ErrPdfInfo, a refused plan behind ErrValidation, a failed
// stage behind its own error (stage_errors.hpp); other planning failures come
// back as planning gave them.
base::Result<Plan> GeneratePagesAndImpose(const api::ImposeRequest& request);

// Runs the imposition and copies its sheets file to `filepathOutput`. A
// destination that is not a regular file is refused first, with nothing made.
base::Result<void> Export(const api::ExportRequest& request);

// The document a stage has just made, handed to the next stage so that it
// need not read the file back; empty when the stage found its file and made
// nothing. The files stay the cache for later requests.
using Handoff = std::optional<vexlor::Document>;

// What the pages stage made: the document for the next stage (Handoff), and
// the pages file's writing when it goes on on another thread (a copy of the
// source, or pages with bleed); Finish waits for it and gives its result.
// The pages file is complete once Finish has succeeded.
struct PagesMade {
  Handoff doc;
  std::future<base::Result<void>> file_written;
  std::optional<base::SideThread> writer;  // ended before the result goes
  base::Result<void> outcome;              // the file's, once Finish has waited for it
  base::Result<void> Finish();
};

// Every source page on the page size: the source's bytes as they are when the
// pages are the source, else every page resized (with prepress, by its trim
// onto the page size with bleed). `source` is the document planning read.
// The pages are handed on, made in memory when their file exists, unless
// `hand_on` is false (the next stage found its own file): a stage makes the
// same bytes whether the stage before it ran in this request or another.
base::Result<PagesMade> MakePages(const Plan& plan, vexlor::Document source, bool hand_on = true);
// The pages placed onto sheet sides in the planned order and written as the
// imposed file, whether or not one exists; without `pages` the pages file is
// read.
base::Result<Handoff> MakeImposed(const Plan& plan, Handoff pages);
// The imposed sides on the press sheet, with the marks and the overlays;
// without `imposed` the imposed file is read. None when the sheets file was
// made before.
base::Result<Handoff> BuildSheets(const Plan& plan, Handoff imposed);
// Writes the sheets file, renamed into place once `ready` has succeeded (the
// pages file written meanwhile is complete); the document is given back once
// the job has answered (base::ReleaseLater).
base::Result<void> WriteSheets(const Plan& plan, vexlor::Document sheets,
                               const std::function<base::Result<void>()>& ready);

}  // namespace imposer

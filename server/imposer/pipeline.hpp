#pragma once
// An imposition from request to files: plan, check, then the pages, imposed
// and sheets files in turn, each stage skipping its work when its file exists
// and overwriting was not asked for.
#include <optional>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/api/records.hpp"

namespace imposer {

// The plan's result with all three files made or found. A failed stage comes
// back behind its sentinel ("validation", "make pages", "impose", "make
// sheets"); planning failures as planning gave them.
base::Result<api::ImposeResult> GeneratePagesAndImpose(api::ImposeRequest request);

// The document a stage has just made, handed to the next stage so that it
// need not read the file back; empty when the stage found its file and made
// nothing. The files stay the cache for later requests.
using Handoff = std::optional<vexlor::Document>;

// Every source page on the page size: the source copied as it is when the
// document-on-page size is the page size, else resized. `doc` holds the source
// on entry and the pages document on return.
base::Result<void> MakePages(const api::Imposition& imposition, const api::ImposeResult& result,
                             bool overwrite, Handoff& doc);
// The pages placed onto sheet sides in the planned order. `doc` holds the
// pages document (or nothing: the pages file is read) and the imposed one on return.
base::Result<void> Impose(const api::Imposition& imposition, const api::ImposeResult& result,
                          bool overwrite, Handoff& doc);
// The imposed sides on the press sheet, with the overlays. `doc` holds the
// imposed document or nothing.
base::Result<void> MakeSheets(const api::Imposition& imposition, const api::ImposeResult& result,
                              bool overwrite, Handoff& doc);

// Runs the imposition and copies its sheets file to `filepathOutput`.
base::Result<void> Export(const api::ExportRequest& request);

}  // namespace imposer

#include "server/main/service/service.hpp"

#include <cerrno>
#include <optional>

#include "base/os_error.hpp"
#include "base/slash_path.hpp"
#include "pdf/vexlor/errors.hpp"
#include "server/api/frame_errors.hpp"
#include "server/imposer/export_numbered.hpp"
#include "server/imposer/pipeline.hpp"
#include "server/imposer/stage_errors.hpp"
#include "server/imposer/utils/files/cached_file.hpp"
#include "server/imposer/utils/numbered/blank_pdf.hpp"
#include "server/imposer/utils/numbered/numbered_name.hpp"
#include "server/main/workers/pdf_worker_pool.hpp"

namespace imposer::server_main {

base::Result<api::ImposeResult> Service::Impose(const api::ImposeRequest& request) {
  auto plan = imposer::GeneratePagesAndImpose(request);
  if (!plan) return base::Fail(plan.error());
  return imposer::ImposeResultOf(*plan);
}

base::Result<void> Service::Export(const api::ExportRequest& request) {
  return imposer::Export(request);
}

base::Result<void> Service::ExportNumbered(const api::ExportNumberedRequest& request) {
  return imposer::ExportNumbered(request);
}

// The report states what was asked for; an existing file is not read, only
// checked to be whole, and is written again when it is not or with
// `overwrite`.
base::Result<api::PdfInfo> Service::GenerateNumbered(const api::PdfNumberedRequest& request) {
  const api::NumberedPages& pages = request.numberedPages;
  auto name = utils::GenerateNumberedPagesFilename(pages.pages, pages.size, pages.background.value);
  if (!name) return base::Fail(name.error());
  const std::string path = base::JoinPath({request.outputDirBase, *name});
  api::PdfInfo report;
  report.numberPages = pages.pages;
  report.size = pages.size;
  report.filepath = path;
  if (request.overwrite.Or(false) || !utils::ReuseCachedFile(path)) {
    auto written = utils::GenerateNumbered(pages.pages, pages.background.value, path,
                                           pages.size.width, pages.size.height);
    if (!written) return base::Fail(written.error());
  }
  return report;
}

namespace {

// The kind a client can act on, by the first of these the chain holds: the
// OS error ENOSPC (by number), "file is empty", "not a pdf file", the PDF 2.0
// error, "pdf info", "pdf worker ended". Errors are found by identity, never by text.
std::optional<api::ErrorKind> ErrorKindOf(const base::Error& err) {
  if (base::HasOsError(err, ENOSPC)) return api::ErrorKind("outOfDiskSpace");
  struct KindOfSentinel {
    const base::Error& sentinel;
    const char* kind;
  };
  const KindOfSentinel in_order[] = {
      {vexlor::ErrFileIsEmpty(), "fileIsEmpty"},
      {vexlor::ErrNotPdfFile(), "notPdfFile"},
      {vexlor::ErrPdfV2Unsupported(), "unsupportedPdfV2"},
      {imposer::ErrPdfInfo(), "pdfInfo"},
      {ErrPdfWorkerEnded(), "pdfWorkerEnded"},
  };
  for (const KindOfSentinel& entry : in_order)
    if (base::Is(err, entry.sentinel)) return api::ErrorKind(entry.kind);
  return std::nullopt;
}

}  // namespace

api::ErrorStatusCode Service::NewError(const base::Error& err) {
  api::Error response{.code = 500, .message = err.text(), .kind = {}};
  if (auto kind = ErrorKindOf(err)) response.kind = std::move(*kind);
  return {.StatusCode = 500, .Response = std::move(response)};
}

}  // namespace imposer::server_main

#include "server/imposer/utils/pdf_files/pdf_info.hpp"
#include "server/main/service/service.hpp"

namespace imposer::server_main {

// The facts of the PDF reduced to the basic record; failures pass up unchanged,
// keeping the sentinels that give their error kinds.
base::Result<api::PdfInfoBasic> Service::PdfInfo(const api::PdfInfoRequest& request) {
  auto info = utils::GetPdfInfo(request.filepath);
  if (!info) return base::Fail(info.error());
  return info->ToBasic();
}

}  // namespace imposer::server_main

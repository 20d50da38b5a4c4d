#pragma once
// The Service: the system's implementation of the API's operations. It keeps
// no state; each method hands its request to the part that does the work and
// returns that part's failure unchanged. Methods are defined beside the work
// they bind: service.cpp (Impose, exports, numbered PDFs, NewError),
// service_gang.cpp (Gang),
// service_catalogue.cpp (InfoImposition, PageOrdering), service_pdf_info.cpp
// (PdfInfo).
#include "server/api/handler.hpp"

namespace imposer::server_main {

class Service final : public api::Handler {
 public:
  base::Result<api::ImposeResult> Impose(const api::ImposeRequest& request) override;
  base::Result<void> Export(const api::ExportRequest& request) override;
  base::Result<void> ExportNumbered(const api::ExportNumberedRequest& request) override;
  base::Result<api::GangResult> Gang(const api::GangRequest& request) override;
  base::Result<api::PdfInfo> GenerateNumbered(const api::PdfNumberedRequest& request) override;
  base::Result<api::PdfInfoBasic> PdfInfo(const api::PdfInfoRequest& request) override;
  base::Result<api::ImpositionInfo> InfoImposition(const api::InfoImpositionReq& request) override;
  base::Result<api::ImposedPageOrderingInfo> PageOrdering(
      const api::PageOrderingRequest& request) override;

  // Status 500 and an Error of code 500 with the failure's whole text and,
  // where the chain holds one, the kind a client can act on.
  api::ErrorStatusCode NewError(const base::Error& err) override;
};

}  // namespace imposer::server_main

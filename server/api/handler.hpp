#pragma once
// The operations of the API. The router decodes (and, where the record has
// checks, validates) the request before calling a method, and turns a
// failure into an error answer, asking NewError where the failure carries no
// status of its own. Type names are qualified because the method PdfInfo
// would otherwise hide the record of the same name.
#include "base/error.hpp"
#include "server/api/records.hpp"

namespace imposer::api {

class Handler {
 public:
  virtual ~Handler() = default;

  virtual base::Result<api::ImposeResult> Impose(const api::ImposeRequest& request) = 0;
  virtual base::Result<void> Export(const api::ExportRequest& request) = 0;
  virtual base::Result<void> ExportNumbered(const api::ExportNumberedRequest& request) = 0;
  virtual base::Result<api::GangResult> Gang(const api::GangRequest& request) = 0;
  virtual base::Result<api::PdfInfo> GenerateNumbered(const api::PdfNumberedRequest& request) = 0;
  virtual base::Result<api::PdfInfoBasic> PdfInfo(const api::PdfInfoRequest& request) = 0;
  virtual base::Result<api::ImpositionInfo> InfoImposition(
      const api::InfoImpositionReq& request) = 0;
  virtual base::Result<api::ImposedPageOrderingInfo> PageOrdering(
      const api::PageOrderingRequest& request) = 0;
  // The error answer for a failure of one of the operations above.
  virtual api::ErrorStatusCode NewError(const base::Error& err) = 0;
};

}  // namespace imposer::api

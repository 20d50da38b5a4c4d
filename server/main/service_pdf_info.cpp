/*
 * PdfInfo always fails here with the not-implemented error, whatever the request.
 */
#include "server/api/frame_errors.hpp"
#include "server/main/service.hpp"

namespace server_main {

base::Result<api::PdfInfoBasic> Service::PdfInfo(const api::PdfInfoRequest&) {
  return base::fail(api::ErrNotImplemented());
}

}  // namespace server_main

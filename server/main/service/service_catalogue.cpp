// The two catalogue operations: an entry of the imposition catalogue (or the
// one made for a page and sheet in the modes without one), and the slot list
// of an imposition for a page count. Failures go back unchanged; NewError
// makes them error answers without a kind.
#include "server/imposer/ordering/ordering.hpp"
#include "server/imposer/repeat/entry_for.hpp"
#include "server/main/service/service.hpp"

namespace imposer::server_main {

base::Result<api::ImpositionInfo> Service::InfoImposition(const api::InfoImpositionReq& request) {
  return repeat::InfoFor(request);
}

// The imposition is used as given: planning's page-size and binding
// adjustments do not apply here.
base::Result<api::ImposedPageOrderingInfo> Service::PageOrdering(
    const api::PageOrderingRequest& request) {
  const api::Imposition& imposition = request.imposition;
  const api::Mode mode = api::ModeOf(imposition.impositionMode);
  auto entry = repeat::EntryFor(imposition, mode, api::WorkOf(imposition.sheetWork));
  if (!entry) return base::Fail(entry.error());
  return ordering::GetOrdering(*entry, mode, imposition, request.nPages);
}

}  // namespace imposer::server_main

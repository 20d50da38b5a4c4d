#include "server/imposer/page_ordering.hpp"

#include "server/imposer/ordering/ordering.hpp"

namespace imposer {

base::Result<api::ImposedPageOrderingInfo> GetOrdering(std::int64_t pageCount,
                                                       const api::Imposition& imposition) {
  return ordering::GetOrdering(imposition.nup, imposition.variantId,
                               imposition.pageSize.Orientation(), imposition.binding,
                               imposition.impositionMode, imposition.duplex, pageCount);
}

}  // namespace imposer

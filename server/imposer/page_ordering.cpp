/*
 * Two entry points that pass an imposition's fields to ordering::GetOrdering and take the page
 * orientation from its page size. The first hands over nup and variantId so that the ordering code
 * finds the entry. The second hands over an entry the caller has already looked up.
 */
#include "server/imposer/page_ordering.hpp"

#include "server/imposer/ordering/ordering.hpp"

namespace imposer {

base::Result<api::ImposedPageOrderingInfo> GetOrdering(std::int64_t page_count,
                                                       const api::Imposition& imposition) {
  // The nup and variantId pair takes the place of an entry, so an unknown nup fails inside
  // ordering with its "not found" error.
  return ordering::GetOrdering(imposition.nup, imposition.variantId,
                               imposition.pageSize.Orientation(), imposition.binding,
                               imposition.impositionMode, imposition.duplex, page_count);
}

base::Result<api::ImposedPageOrderingInfo> GetOrdering(std::int64_t page_count,
                                                       const api::Imposition& imposition,
                                                       const api::ImpositionInfo& entry) {
  // Binding, mode and duplex still come from the imposition, so an entry that constrains the
  // binding does not override it.
  return ordering::GetOrdering(entry, imposition.pageSize.Orientation(), imposition.binding,
                               imposition.impositionMode, imposition.duplex, page_count);
}

}  // namespace imposer

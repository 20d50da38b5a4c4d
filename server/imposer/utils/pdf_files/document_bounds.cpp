/*
 * Validates a requested page count and page size before any work, and returns the first broken
 * limit as a message.
 */
#include "server/imposer/utils/pdf_files/document_bounds.hpp"

#include <fmt/format.h>

#include "server/api/records.hpp"

namespace imposer::utils {

base::Result<void> CheckDocumentBounds(std::int64_t pages, double width_mm, double height_mm) {
  // Inclusive: 20000 passes and 20001 fails. Pages are checked first, so a request that breaks
  // both limits is reported by its page count.
  if (pages > kMaxDocumentPages)
    return base::Fail(
        fmt::format("page count {} exceeds the maximum of {} pages", pages, kMaxDocumentPages));
  const api::Size size{width_mm, height_mm};
  // Written so that NaN fails too.
  if (!(width_mm > 0 && height_mm > 0))
    return base::Fail(fmt::format("page size {} is not positive", size.String()));
  // Also inclusive: a side of exactly 5080 mm passes.
  if (width_mm > kMaxPageSideMm || height_mm > kMaxPageSideMm)
    return base::Fail(fmt::format("page size {} exceeds the maximum of {:.1f} mm a side",
                                  size.String(), kMaxPageSideMm));
  return {};
}

}  // namespace imposer::utils

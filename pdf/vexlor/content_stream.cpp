/*
 * Returns the reference of a page's /Contents only when that entry resolves to a stream. An array
 * or a missing entry gives none, and QPDF exceptions become errors through Guarded.
 */
#include "pdf/vexlor/content_stream.hpp"

#include "pdf/vexlor/internal/qpdf_access.hpp"
#include "pdf/vexlor/internal/qpdf_guard.hpp"

namespace imposer::vexlor {

base::Result<std::optional<ObjRef>> SingleContentStream(const Page& page) {
  return Guarded([&]() -> base::Result<std::optional<ObjRef>> {
    QPDFObjectHandle contents = internal::Access::Object(page).getKey("/Contents");
    if (!contents.isStream()) return std::nullopt;
    return internal::RefOf(contents);
  });
}

}  // namespace imposer::vexlor

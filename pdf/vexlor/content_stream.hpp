#pragma once
// A page's content when it is a single stream object, so that a form XObject
// can take its bytes as they are encoded.
#include <optional>

#include "base/error.hpp"
#include "pdf/vexlor/object.hpp"
#include "pdf/vexlor/page.hpp"

namespace imposer::vexlor {

// The page's /Contents when it is one stream; none when the content is an
// array or missing.
base::Result<std::optional<ObjRef>> SingleContentStream(const Page& page);

}  // namespace imposer::vexlor

#pragma once
// A page's content when it is a single stream object, so that the stream can
// serve as a form XObject as it is, its bytes kept encoded.
#include <optional>

#include "base/error.hpp"
#include "pdf/vexlor/object.hpp"
#include "pdf/vexlor/page.hpp"

namespace imposer::vexlor {

// The page's /Contents when it is one indirect stream whose dictionary does
// not make it anything else (no /Subtype); none when the content is an
// array, direct, missing, or such a stream.
base::Result<std::optional<ObjRef>> SingleContentStream(const Page& page);

}  // namespace imposer::vexlor

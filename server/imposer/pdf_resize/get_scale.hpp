#pragma once
// The scale at which a source page is stamped onto an output page.
#include "base/error.hpp"
#include "pdf/vexlor/stamp.hpp"
#include "server/api/records.hpp"

namespace imposer::pdf_resize {

// Absolute 1 when the input already has the resized size (within 0.1 % each
// way); otherwise the relative scale that gives a portrait input the resized
// height and a landscape or square one the resized width, at most 1. Fails
// when the resized size is larger than the output by more than 0.001 mm.
base::Result<vexlor::StampScale> GetScale(const api::Size& input, const api::Size& resized,
                                          const api::Size& output);

}  // namespace imposer::pdf_resize

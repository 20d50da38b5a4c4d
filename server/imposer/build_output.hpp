#pragma once
// Planning an imposition: the source's facts, the settled page size, binding
// and document-on-page size, the imposed size, the page order, and the three
// output files named by digests of the settings that make them. Writes nothing.
#include <string_view>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/api/records.hpp"

namespace imposer {

// The complete result of the imposition; `request.imposition` is replaced by
// the settled one on success and left as it was on failure.
base::Result<api::ImposeResult> BuildOutput(api::ImposeRequest& request);

// The plan and the source document it was made from, so that the stages
// that follow do not read the source again.
struct Plan {
  api::ImposeResult result;
  vexlor::Document source;
};
base::Result<Plan> PlanImposition(api::ImposeRequest& request);

// The size the source page takes on the page: fitted inside it keeping its
// proportions ("fitMaxPageSize"), or only shrunk when larger ("usePdfSize").
api::Size getDocOnPageSize(const api::ResizeMode& resizeMode, double docW, double docH,
                           double pageW, double pageH);

}  // namespace imposer

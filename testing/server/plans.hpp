#pragma once
// Plans for tests: small sources and requests, planned as the pipeline plans them.
#include <cstdint>
#include <string>

#include "pdf/vexlor/geometry.hpp"
#include "server/imposer/plan.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/temp_dir.hpp"

namespace imposer::testing {

// A source of `pages` pages of `mm` millimetres.
inline std::string WriteSource(const testing::TempDir& dir, api::Size mm, int pages = 8) {
  testing::TestPdf pdf;
  const vexlor::Dim points = utils::ToPoints(mm);
  for (int i = 0; i < pages; ++i)
    pdf.pages.push_back({.width = points.width, .height = points.height});
  return dir.Write("source.pdf", testing::Serialise(pdf));
}

// The plan of `request`, its source read as the pipeline reads it.
inline base::Result<Plan> PlanOf(const api::ImposeRequest& request) {
  auto source = utils::ReadPdf(request.filepath);
  if (!source) return base::Fail(source.error());
  return MakePlan(request, *source);
}

// The plan as the client is told of it.
inline base::Result<api::ImposeResult> ResultOf(const api::ImposeRequest& request) {
  auto plan = PlanOf(request);
  if (!plan) return base::Fail(plan.error());
  return ImposeResultOf(*plan);
}

// A booklet request, duplex long, usePdfSize, on a 1000 x 1400 sheet.
inline api::ImposeRequest Request(const std::string& source, std::int64_t nup, api::Size page,
                                  const char* binding) {
  api::ImposeRequest request;
  request.filepath = source;
  request.outputDirBase = "out/./base/";
  api::Imposition& i = request.imposition;
  i.nup = nup;
  i.pageSize = page;
  i.sheetSize = {1000, 1400};
  i.impositionMode.value = "booklet";
  i.binding.value = binding;
  i.duplex.value = "long";
  i.resizeMode.value = "usePdfSize";
  return request;
}

}  // namespace imposer::testing

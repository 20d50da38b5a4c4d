#pragma once
// Impose requests as the HTTP tests send them: a layout and the rest usual.
#include <cstdint>
#include <string>

#include "server/api/records.hpp"

namespace imposer::imposer_test {

struct Layout {
  std::int64_t nup = 4;
  api::Size page{210, 297};
  api::Size sheet{450, 640};
  const char* binding = "side";
  const char* mode = "booklet";
  const char* duplex = "none";
  const char* resize = "usePdfSize";
};

// No overlays; overwrite absent.
inline api::ImposeRequest ImposeRequestOf(const std::string& source, const std::string& out_dir,
                                          const Layout& layout = {}) {
  api::ImposeRequest request;
  request.filepath = source;
  request.outputDirBase = out_dir;
  api::Imposition& i = request.imposition;
  i.nup = layout.nup;
  i.variantId = "";
  i.pageSize = layout.page;
  i.sheetSize = layout.sheet;
  i.impositionMode.value = layout.mode;
  i.binding.value = layout.binding;
  i.duplex.value = layout.duplex;
  i.resizeMode.value = layout.resize;
  return request;
}

}  // namespace imposer::imposer_test

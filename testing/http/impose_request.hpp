#pragma once
// Impose requests as the HTTP tests send them: a layout and the rest usual.
#include <cstdint>
#include <string>
#include <string_view>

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

// An overlay's SVG that takes the renderer seconds to draw on a sheet of up
// to 450 x 640 mm: a job with it holds its worker long enough to be seen
// busy, or to run past a short time limit.
inline constexpr std::string_view kSlowOverlaySvg =
    R"svg(<filter id="f"><feTurbulence baseFrequency="0.9" numOctaves="150"/></filter>)svg"
    R"svg(<rect width="450" height="640" filter="url(#f)"/>)svg";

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

#include "server/imposer/pdf_resize/positioner.hpp"

namespace imposer::pdf_resize {

Position defaultPositioner::position(int) const { return {}; }

Position PageResizePositioner::position(int page) const {
  using vexlor::Anchor;
  if (imposition_.impositionMode == "perfect") return {.Anchor = Anchor::Center};
  const bool odd = page % 2 != 0;
  if (imposition_.binding == "side") return {.Anchor = odd ? Anchor::Left : Anchor::Right};
  return {.Anchor = odd ? Anchor::TopCenter : Anchor::BottomCenter};
}

}  // namespace imposer::pdf_resize

#include "server/imposer/pdf_resize/positioner.hpp"

namespace imposer::pdf_resize {

vexlor::Anchor PageAnchor(const api::ImpositionMode& mode, const api::Binding& binding, int page) {
  using vexlor::Anchor;
  if (mode == "perfect") return Anchor::Center;
  const bool odd = page % 2 != 0;
  if (binding == "side") return odd ? Anchor::Left : Anchor::Right;
  return odd ? Anchor::TopCenter : Anchor::BottomCenter;
}

}  // namespace imposer::pdf_resize

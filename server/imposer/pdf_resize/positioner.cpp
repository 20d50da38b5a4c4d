#include "server/imposer/pdf_resize/positioner.hpp"

namespace imposer::pdf_resize {

bool PagesCentred(const api::ImpositionMode& mode) { return mode != "booklet"; }

vexlor::Anchor PageAnchor(const api::ImpositionMode& mode, const api::Binding& binding, int page) {
  using vexlor::Anchor;
  if (PagesCentred(mode)) return Anchor::Center;
  const bool odd = page % 2 != 0;
  if (binding == "side") return odd ? Anchor::Left : Anchor::Right;
  return odd ? Anchor::TopCenter : Anchor::BottomCenter;
}

}  // namespace imposer::pdf_resize

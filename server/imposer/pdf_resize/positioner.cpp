/*
 * Chooses where each resized page sits: centred for every mode but booklet, and for a booklet by
 * the binding and the parity of the page number.
 */
#include "server/imposer/pdf_resize/positioner.hpp"

#include <utility>

namespace imposer::pdf_resize {

bool PagesCentred(api::Mode mode) {
  switch (mode) {
    case api::Mode::kBooklet:
      return false;
    case api::Mode::kPerfect:
    case api::Mode::kStepAndRepeat:
    case api::Mode::kCutAndStack:
      return true;
  }
  // Reached only if mode holds a value outside the four listed enumerators.
  std::unreachable();
}

vexlor::Anchor PageAnchor(api::Mode mode, const api::Binding& binding, int page) {
  using vexlor::Anchor;
  if (PagesCentred(mode)) return Anchor::Center;
  const bool odd = page % 2 != 0;
  // Any binding other than "side" gets the top and bottom anchors.
  if (binding == "side") return odd ? Anchor::Left : Anchor::Right;
  return odd ? Anchor::TopCenter : Anchor::BottomCenter;
}

}  // namespace imposer::pdf_resize

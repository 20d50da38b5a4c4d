#include "server/imposer/pdf_resize/positioner.hpp"

namespace imposer::pdf_resize {

vexlor::Anchor CentredPositioner::AnchorOf(int) const { return vexlor::Anchor::Center; }

vexlor::Anchor PageResizePositioner::AnchorOf(int page) const {
  using vexlor::Anchor;
  if (mode_ == "perfect") return Anchor::Center;
  const bool odd = page % 2 != 0;
  if (binding_ == "side") return odd ? Anchor::Left : Anchor::Right;
  return odd ? Anchor::TopCenter : Anchor::BottomCenter;
}

}  // namespace imposer::pdf_resize

#pragma once
// Where each resized page goes on its output page.
#include "pdf/vexlor/anchor.hpp"
#include "server/api/records.hpp"

namespace imposer::pdf_resize {

class Positioner {
 public:
  virtual ~Positioner() = default;
  // The anchor of output page `page` (from 1) on its page.
  virtual vexlor::Anchor AnchorOf(int page) const = 0;
};

// Every page centred.
class CentredPositioner final : public Positioner {
 public:
  vexlor::Anchor AnchorOf(int page) const override;
};

// Perfect-bound pages centred; booklet pages against the binding's outer
// edges: odd pages left (side binding) or top, even pages right or bottom.
class PageResizePositioner final : public Positioner {
 public:
  explicit PageResizePositioner(const api::Imposition& imposition)
      : mode_(imposition.impositionMode), binding_(imposition.binding) {}
  vexlor::Anchor AnchorOf(int page) const override;

 private:
  api::ImpositionMode mode_;
  api::Binding binding_;
};

}  // namespace imposer::pdf_resize

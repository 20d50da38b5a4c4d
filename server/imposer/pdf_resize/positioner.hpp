#pragma once
// Where each resized page goes on its output page.
#include "pdf/vexlor/anchor.hpp"
#include "server/api/records.hpp"

namespace imposer::pdf_resize {

struct ShiftMM {
  double X = 0;
  double Y = 0;
  friend bool operator==(const ShiftMM&, const ShiftMM&) = default;
};

struct Position {
  vexlor::Anchor Anchor = vexlor::Anchor::Center;
  pdf_resize::ShiftMM ShiftMM;
  friend bool operator==(const Position&, const Position&) = default;
};

class Positioner {
 public:
  virtual ~Positioner() = default;
  // The position of output page `page` (from 1).
  virtual Position position(int page) const = 0;
};

// Every page centred.
class defaultPositioner final : public Positioner {
 public:
  Position position(int page) const override;
};

// Perfect-bound pages centred; booklet pages against the binding's outer
// edges: odd pages left (side binding) or top, even pages right or bottom.
class PageResizePositioner final : public Positioner {
 public:
  explicit PageResizePositioner(api::Imposition imposition) : imposition_(std::move(imposition)) {}
  Position position(int page) const override;

 private:
  api::Imposition imposition_;
};

}  // namespace imposer::pdf_resize

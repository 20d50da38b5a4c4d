#pragma once
// Where each resized page goes on its output page.
#include <functional>

#include "pdf/vexlor/anchor.hpp"
#include "server/api/records.hpp"

namespace imposer::pdf_resize {

// The anchor of output page `page` (from 1) on its page.
using AnchorOfPage = std::function<vexlor::Anchor(int page)>;

// Whether the pages of a mode sit in the middle of their page: every mode's
// but a booklet's, which sit against the binding.
bool PagesCentred(const api::ImpositionMode& mode);

// Pages centred as PagesCentred says; booklet pages against the binding's outer
// edges: odd pages left (side binding) or top, even pages right or bottom.
vexlor::Anchor PageAnchor(const api::ImpositionMode& mode, const api::Binding& binding, int page);

}  // namespace imposer::pdf_resize

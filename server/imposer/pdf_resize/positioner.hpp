#pragma once
// Where each resized page goes on its output page.
#include <functional>

#include "pdf/vexlor/anchor.hpp"
#include "server/api/modes.hpp"
#include "server/api/records.hpp"

namespace imposer::pdf_resize {

// The anchor of output page `page` (from 1) on its page.
using AnchorOfPage = std::function<vexlor::Anchor(int page)>;

// Whether the pages of a mode sit in the middle of their page: a booklet's
// sit against the binding; perfect-bound pages are trimmed on every side, and
// cards and records are cut out of the sheet, so theirs are centred.
bool PagesCentred(api::Mode mode);

// Pages centred as PagesCentred says; booklet pages against the binding's outer
// edges: odd pages left (side binding) or top, even pages right or bottom.
vexlor::Anchor PageAnchor(api::Mode mode, const api::Binding& binding, int page);

}  // namespace imposer::pdf_resize

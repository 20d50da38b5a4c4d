#pragma once
// Fixed errors of the PDF library layer, compared by identity.
#include "base/shared_errors.hpp"

namespace imposer::vexlor {

IMPOSER_SENTINEL(ErrPdfV2Unsupported, "vexlor: PDF 2.0 unsupported for this operation")
IMPOSER_SENTINEL(ErrNoHeaderVersion, "vexlor: no header version available")
IMPOSER_SENTINEL(ErrPageWithoutContent, "vexlor: page without content")
IMPOSER_SENTINEL(ErrPasswordRequired, "vexlor: password required to open encrypted file")
IMPOSER_SENTINEL(ErrNoPages, "vexlor: document has no pages")
// NaN and the infinities have no form in PDF: what would hold one is not written.
IMPOSER_SENTINEL(ErrNumberNotFinite, "vexlor: a number that is not finite has no PDF form")

}  // namespace imposer::vexlor

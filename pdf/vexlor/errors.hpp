#pragma once
// Fixed errors of the PDF library layer, compared by identity.
#include "base/sentinel.hpp"

namespace imposer::vexlor {

// Reading a file: one of zero bytes, and one that is not a PDF. Their texts
// have no "vexlor: " prefix; clients see them in error answers.
IMPOSER_SENTINEL(ErrFileIsEmpty, "file is empty")
IMPOSER_SENTINEL(ErrNotPdfFile, "not a pdf file")
IMPOSER_SENTINEL(ErrPdfV2Unsupported, "vexlor: PDF 2.0 unsupported for this operation")
IMPOSER_SENTINEL(ErrNoHeaderVersion, "vexlor: no header version available")
IMPOSER_SENTINEL(ErrPageWithoutContent, "vexlor: page without content")
IMPOSER_SENTINEL(ErrPasswordRequired, "vexlor: password required to open encrypted file")
IMPOSER_SENTINEL(ErrNoPages, "vexlor: document has no pages")
// NaN and the infinities have no form in PDF: what would hold one is not written.
IMPOSER_SENTINEL(ErrNumberNotFinite, "vexlor: a number that is not finite has no PDF form")

}  // namespace imposer::vexlor

#pragma once
// Whether a PDF written earlier is still whole, judged cheaply from its end:
// outputs are written whole, so damage comes from outside (a crash before the
// data reached the disk, a full disk, a person, a faulty share) and shows as
// a file cut short or changed at its end. The last "startxref" must be
// followed by "%%EOF" and nothing else, and point inside the file at a
// cross-reference table ("xref", its subsections ending in "trailer" within
// the file) or at an object holding a cross-reference stream (/Type /XRef,
// its /Length of data and "endstream" within the file). Pages are not parsed.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "pdf/vexlor/source_file.hpp"

namespace imposer::utils {

// Fails with what is wrong: "it is empty", "no startxref at its end",
// "startxref %d lies outside the file of %d bytes", ...
base::Result<void> CheckWholePdf(const std::string& path);
base::Result<void> CheckWholePdfBytes(std::string_view bytes);
base::Result<void> CheckWholePdfSource(const vexlor::SourceFile& source);

// Whether the PDF that an earlier request made at `path` can be used again:
// it exists and is whole. One that exists but is not whole counts as absent.
bool IsWholeCachedPdf(const std::string& path);
// IsWholeCachedPdf that also tells standard error, in one line naming the
// file and what is wrong, when the file is there but damaged: the caller is
// about to make it again.
bool ReuseCachedPdf(const std::string& path);

}  // namespace imposer::utils

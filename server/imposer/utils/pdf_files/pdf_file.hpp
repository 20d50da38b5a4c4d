#pragma once
// Reading PDF files into documents and writing documents out to files
// (atomically).
#include <functional>
#include <string>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"

namespace imposer::utils {

// The whole file read and validated; the file is closed before returning.
// The one way a source PDF is read, so every operation reports the same
// errors for the same file ("file is empty", "not a pdf file", ...).
base::Result<vexlor::Document> ReadPdf(const std::string& path);

// The MD5 digest of every byte of the file a document was read from.
base::Result<std::string> SourceMd5Hex(const vexlor::SourceFile& source);

// Writes the document at `path`, replacing any file there whole or not at all
// (AtomicFile: links followed, anything but a regular file refused, the mode
// of a replaced file kept). A file the document reads from that changed
// while it was written fails it (Document::CheckSourcesUnchanged).
base::Result<void> WritePdf(const vexlor::Document& doc, const std::string& path);

// WritePdf whose file is renamed into place only once `ready` has succeeded
// (its failure comes back as it is, and nothing is left): the writing need
// not wait for what must be complete before the file may exist.
base::Result<void> WritePdfOnceReady(const vexlor::Document& doc, const std::string& path,
                                     const std::function<base::Result<void>()>& ready);

}  // namespace imposer::utils

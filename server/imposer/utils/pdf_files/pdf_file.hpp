#pragma once
// Reading PDF files into documents and writing documents out to files
// (atomically).
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/imposer/utils/files/atomic_file.hpp"

namespace imposer::utils {

// The source read and validated (vexlor::Document::Read), so every
// operation reports the same errors for the same file ("file is empty", "not
// a pdf file", ...). A source that needed repair is told to the log, once
// each reading (LogRepairs).
base::Result<vexlor::Document> ReadPdf(std::shared_ptr<const vexlor::SourceFile> source);
// The file at `path` opened (vexlor::SourceFile::Open) and read as above.
base::Result<vexlor::Document> ReadPdf(const std::string& path);

// The MD5 digest of every byte of the file a document was read from. Once
// `stop` is set the reading ends early, failing.
base::Result<std::string> SourceMd5Hex(const vexlor::SourceFile& source,
                                       const std::atomic<bool>* stop = nullptr);

// Writes the document at `path`, replacing any file there whole or not at all
// (AtomicFile: links followed, anything but a regular file refused, the mode
// of a replaced file kept), with its checksum beside it when `checksum` says
// so: files that later requests use again. A file the document reads from
// that changed while it was written fails it (Document::CheckSourcesUnchanged).
base::Result<void> WritePdf(const vexlor::Document& doc, const std::string& path,
                            Checksum checksum = Checksum::kNone);

// WritePdf whose file is renamed into place only once `ready` has succeeded
// (its failure comes back as it is, and nothing is left): the writing need
// not wait for what must be complete before the file may exist.
base::Result<void> WritePdfOnceReady(const vexlor::Document& doc, const std::string& path,
                                     Checksum checksum,
                                     const std::function<base::Result<void>()>& ready);

}  // namespace imposer::utils

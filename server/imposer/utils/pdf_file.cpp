/*
 * Thin wrappers that read a PDF from a path and write a document through an atomic temporary file.
 * They also copy a document by serialising it to memory and reading those bytes back as a seekable
 * source.
 */
#include "server/imposer/utils/pdf_file.hpp"

#include "pdf/vexlor/byte_sink.hpp"
#include "server/imposer/utils/atomic_file.hpp"

namespace imposer::utils {

base::Result<vexlor::Document> ReadPdf(const std::string& path) {
  return vexlor::Document::ReadFile(path);
}

base::Result<void> WritePdf(const vexlor::Document& doc, const std::string& path) {
  return WriteAtomically(path, [&](int fd, const std::string& temp_path) {
    vexlor::FdSink sink(fd, temp_path);
    return doc.Write(sink);
  });
}

base::Result<vexlor::SeekableReader> CopyPdfContext(const vexlor::Document& doc) {
  auto bytes = doc.WriteToMemory();
  if (!bytes) return base::Fail(bytes.error());
  return vexlor::SeekableReader(std::move(*bytes));
}

}  // namespace imposer::utils

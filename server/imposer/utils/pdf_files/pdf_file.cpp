/*
 * Reads PDFs from paths or open sources, digests a source's bytes, and writes documents through
 * AtomicFile. A write goes to a temporary file first. Only after the whole document is written are
 * its sources checked for changes and the caller's readiness step run. The file is committed into
 * place only when all of these succeed.
 */
#include "server/imposer/utils/pdf_files/pdf_file.hpp"

#include "pdf/vexlor/byte_sink.hpp"
#include "server/imposer/utils/digests/md5.hpp"
#include "server/imposer/utils/files/atomic_file.hpp"
#include "server/imposer/utils/pdf_files/repaired_source.hpp"

namespace imposer::utils {

base::Result<vexlor::Document> ReadPdf(std::shared_ptr<const vexlor::SourceFile> source) {
  // The name is taken first because `source` is moved into Read on the next line.
  const std::string name = source->Name();
  auto doc = vexlor::Document::Read(std::move(source));
  if (doc) LogRepairs(*doc, name);
  return doc;
}

base::Result<vexlor::Document> ReadPdf(const std::string& path) {
  auto source = vexlor::SourceFile::Open(path);
  if (!source) return base::Fail(source.error());
  return ReadPdf(std::move(*source));
}

base::Result<std::string> SourceMd5Hex(const vexlor::SourceFile& source,
                                       const std::atomic<bool>* stop) {
  auto md5 = Md5::Start();
  if (!md5) return base::Fail(md5.error());
  auto read =
      source.ReadChunks([&md5, &source, stop](std::string_view piece) -> base::Result<void> {
        // The flag is checked once per chunk, so a stop request ends the digest at the next chunk.
        // Relaxed order is used because only the flag's own value is read.
        if (stop && stop->load(std::memory_order_relaxed))
          return base::Fail("digest of " + source.Name() + ": stopped");
        return md5->Update(piece);
      });
  if (!read) return base::Fail(read.error());
  return md5->HexDigest();
}

base::Result<void> WritePdf(const vexlor::Document& doc, const std::string& path,
                            Checksum checksum) {
  return WritePdfOnceReady(doc, path, checksum, [] { return base::Result<void>{}; });
}

base::Result<void> WritePdfOnceReady(const vexlor::Document& doc, const std::string& path,
                                     Checksum checksum,
                                     const std::function<base::Result<void>()>& ready) {
  auto file = AtomicFile::Create(path, checksum);
  if (!file) return base::Fail(file.error());
  vexlor::FdSink sink(file->fd(), file->temp_path());
  if (auto written = doc.Write(sink); !written) return written;
  // This runs after the write, so a source that changed while it was read into the output is
  // caught before the file can be committed.
  if (auto same = doc.CheckSourcesUnchanged(); !same) return same;
  if (auto done = ready(); !done) return done;
  return file->Commit();
}

}  // namespace imposer::utils

#include "server/imposer/utils/pdf_files/pdf_file.hpp"

#include "pdf/vexlor/byte_sink.hpp"
#include "server/imposer/utils/digests/md5.hpp"
#include "server/imposer/utils/files/atomic_file.hpp"
#include "server/imposer/utils/pdf_files/repaired_source.hpp"

namespace imposer::utils {

base::Result<vexlor::Document> ReadPdf(const std::string& path) {
  auto doc = vexlor::Document::ReadFile(path);
  if (doc) LogRepairs(*doc, path);
  return doc;
}

base::Result<std::shared_ptr<const vexlor::SourceFile>> OpenPdf(const std::string& path) {
  return vexlor::Document::OpenFile(path);
}

base::Result<vexlor::Document> ReadOpenedPdf(std::shared_ptr<const vexlor::SourceFile> file) {
  const std::string name = file->Name();
  auto doc = vexlor::Document::ReadOpenedFile(std::move(file));
  if (doc) LogRepairs(*doc, name);
  return doc;
}

base::Result<std::string> SourceMd5Hex(const vexlor::SourceFile& source,
                                       const std::atomic<bool>* stop) {
  Md5 md5;
  auto read =
      source.ReadChunks([&md5, &source, stop](std::string_view piece) -> base::Result<void> {
        if (stop && stop->load(std::memory_order_relaxed))
          return base::Fail("digest of " + source.Name() + ": stopped");
        md5.Update(piece);
        return {};
      });
  if (!read) return base::Fail(read.error());
  return md5.HexDigest();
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
  if (auto same = doc.CheckSourcesUnchanged(); !same) return same;
  if (auto done = ready(); !done) return done;
  return file->Commit();
}

}  // namespace imposer::utils

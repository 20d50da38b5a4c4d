#include <fcntl.h>
#include <fmt/format.h>

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDFWriter.hh>

#include "base/file_io.hpp"
#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/qpdf_access.hpp"
#include "pdf/vexlor/qpdf_guard.hpp"
#include "pdf/vexlor/sink_pipeline.hpp"

namespace imposer::vexlor {

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

base::Result<Document> Document::ReadFile(const std::string& path) {
  auto fd = base::OpenFile(path, O_RDONLY);
  if (!fd) return base::fail(fd.error());
  auto bytes = base::ReadAll(fd->get(), path);
  if (!bytes) return base::fail(bytes.error());
  (void)fd->Close(path);  // read-only: nothing is lost if closing fails
  return ReadBytes(std::make_shared<const std::string>(std::move(*bytes)), path);
}

base::Result<Document> Document::Read(const SeekableReader& reader, std::string description) {
  return ReadBytes(reader.Bytes(), std::move(description));
}

base::Result<Document> Document::ReadBytes(SharedBytes bytes, std::string description) {
  if (!bytes) bytes = std::make_shared<const std::string>();
  const auto header = FindHeaderVersion(*bytes);
  if (!header) return base::fail(ErrNoHeaderVersion());
  return Guarded([&]() -> base::Result<Document> {
    auto impl = std::make_unique<Impl>();
    impl->bytes = bytes;
    impl->header_version = *header;
    impl->qpdf = std::make_unique<QPDF>();
    impl->qpdf->setSuppressWarnings(true);
    impl->qpdf->processMemoryFile(description.c_str(), bytes->data(), bytes->size(), "");
    if (impl->qpdf->getAllPages().empty()) return base::fail(ErrNoPages());
    impl->qpdf->getWarnings();  // repaired damage is not the caller's concern; drop the list
    return Document(std::move(impl));
  });
}

int Document::PageCount() const { return static_cast<int>(impl_->qpdf->getAllPages().size()); }

PdfVersion Document::Version() const {
  PdfVersion version = impl_->header_version;
  auto catalog = Guarded([&]() -> base::Result<std::optional<PdfVersion>> {
    QPDFObjectHandle name = impl_->qpdf->getRoot().getKey("/Version");
    if (!name.isName()) return std::nullopt;
    return ParseVersion(name.getName());
  });
  if (catalog && *catalog && **catalog > version) version = **catalog;
  return version;
}

base::Result<Page> Document::PageAt(int number) const {
  return Guarded([&]() -> base::Result<Page> {
    const auto& pages = impl_->qpdf->getAllPages();
    if (number < 1 || static_cast<std::size_t>(number) > pages.size())
      return base::fail(
          fmt::format("vexlor: page {} not found, document has {} pages", number, pages.size()));
    auto impl = std::make_unique<Page::Impl>();
    impl->object = pages[static_cast<std::size_t>(number - 1)];
    impl->number = number;
    impl->geometry = ResolveGeometry(impl->object);
    return Page(std::move(impl));
  });
}

base::Result<InfoReport> Document::Report() const {
  return Guarded([&]() -> base::Result<InfoReport> {
    InfoReport report;
    const auto& pages = impl_->qpdf->getAllPages();
    report.pageCount = static_cast<int>(pages.size());
    report.version = Version().Text();
    QPDFObjectHandle producer = impl_->qpdf->getTrailer().getKey("/Info").getKeyIfDict("/Producer");
    if (producer.isString()) report.producer = producer.getUTF8Value();
    report.pages.reserve(pages.size());
    for (const QPDFObjectHandle& page : pages) {
      report.pages.push_back(ResolveGeometry(page));
      AddDistinctSize(report.distinctSizes, report.pages.back().DisplaySize());
    }
    return report;
  });
}

base::Result<void> Document::Write(ByteSink& sink) const {
  SinkPipeline pipeline(sink);
  auto written = Guarded([&]() -> base::Result<void> {
    QPDFWriter writer(*impl_->qpdf);
    writer.setOutputPipeline(&pipeline);
    // Streams go out as they came in; only the streams made here are compressed, when made.
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    return {};
  });
  if (pipeline.failure()) return base::fail(*pipeline.failure());
  return written;
}

QPDFObjectHandle NewFlateStream(QPDF& qpdf, std::string_view data) {
  std::string compressed;
  Pl_String out("compressed", nullptr, compressed);
  Pl_Flate flate("flate", &out, Pl_Flate::a_deflate);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  flate.finish();
  QPDFObjectHandle stream = qpdf.newStream();
  stream.replaceStreamData(compressed, QPDFObjectHandle::newName("/FlateDecode"),
                           QPDFObjectHandle::newNull());
  return stream;
}

base::Result<ObjRef> Document::NewStream(std::string_view data) {
  return Guarded([&]() -> base::Result<ObjRef> {
    QPDFObjectHandle stream = NewFlateStream(*impl_->qpdf, data);
    return ObjRef{stream.getObjectID(), stream.getGeneration()};
  });
}

base::Result<ObjRef> Document::NewObject(std::string_view pdf_syntax) {
  return Guarded([&]() -> base::Result<ObjRef> {
    QPDF& qpdf = *impl_->qpdf;
    // With a document to resolve references against, QPDF repairs bad syntax
    // with a warning instead of failing; a repaired object is not what was asked for.
    qpdf.getWarnings();
    QPDFObjectHandle parsed = QPDFObjectHandle::parse(&qpdf, std::string(pdf_syntax), "new object");
    if (const auto warnings = qpdf.getWarnings(); !warnings.empty())
      return base::fail(fmt::format("vexlor: {}", warnings.front().what()));
    QPDFObjectHandle object = qpdf.makeIndirectObject(parsed);
    return ObjRef{object.getObjectID(), object.getGeneration()};
  });
}

base::Result<void> Document::ReplaceWithStream(ObjRef target, std::string_view data) {
  return Guarded([&]() -> base::Result<void> {
    QPDF& qpdf = *impl_->qpdf;
    if (target.number < 1 || qpdf.getObject(target.number, target.generation).isNull())
      return base::fail(fmt::format("vexlor: invalid objNr={}", target.number));
    QPDFObjectHandle stream = NewFlateStream(qpdf, data);
    // The new stream takes the target's number; the old object, now unreferenced, is not written.
    qpdf.swapObjects(QPDFObjGen(target.number, target.generation), stream.getObjGen());
    return {};
  });
}

}  // namespace imposer::vexlor

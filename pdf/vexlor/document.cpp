#include "pdf/vexlor/document.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf/vexlor/errors.hpp"
#include "pdf/vexlor/internal/qpdf_access.hpp"
#include "pdf/vexlor/internal/qpdf_guard.hpp"
#include "pdf/vexlor/internal/sink_pipeline.hpp"
#include "pdf/vexlor/internal/source_input.hpp"

namespace imposer::vexlor {

namespace {

std::uint64_t NextDocumentId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

std::shared_ptr<Document::Impl> internal::Access::NewState(std::shared_ptr<const SourceFile> source,
                                                           PdfVersion header) {
  auto impl = std::make_shared<Document::Impl>();
  impl->source = std::move(source);
  impl->header_version = header;
  impl->id = NextDocumentId();
  impl->qpdf = std::make_unique<QPDF>();
  impl->qpdf->setSuppressWarnings(true);
  return impl;
}

Document::Document(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

namespace {

// How much of a file's start is read to find its "%PDF-x.y" header, which
// must start within the first 1024 bytes.
constexpr std::size_t kHeaderBytes = 4096;

// A warning's text without the file's name `name`, which its reader knows:
// "object 1 0 at offset 25: ..." as QPDF would print it after the name. An
// object's description begins with the name too.
std::string RepairText(const QPDFExc& warning, std::string_view name) {
  std::string text = warning.getObject();
  if (const std::string named = std::string(name) + ", "; text.starts_with(named))
    text.erase(0, named.size());
  if (warning.getFilePosition() > 0)
    text += fmt::format("{}at offset {}", text.empty() ? "" : " ", warning.getFilePosition());
  return text.empty() ? warning.getMessageDetail() : text + ": " + warning.getMessageDetail();
}

// QPDF's warnings since the last call, added to `repairs`; `source` is
// what it reads.
void TakeRepairs(QPDF& qpdf, const SourceFile* source, std::vector<std::string>& repairs) {
  const std::string name = source ? source->Name() : "";
  for (const QPDFExc& warning : qpdf.getWarnings()) repairs.push_back(RepairText(warning, name));
}

// A trailer /Info that is no dictionary tells nothing, and checkers warn of
// a file written with it: it is dropped, as a repair.
void DropInfoThatIsNoDictionary(QPDF& qpdf, std::vector<std::string>& repairs) {
  QPDFObjectHandle trailer = qpdf.getTrailer();
  if (!trailer.hasKey("/Info") || trailer.getKey("/Info").isDictionary()) return;
  trailer.removeKey("/Info");
  repairs.push_back("trailer /Info is not a dictionary; removed");
}

}  // namespace

base::Result<Document> Document::Read(std::shared_ptr<const SourceFile> source) {
  if (source->Size() == 0) return base::Fail(ErrFileIsEmpty());
  std::string start(static_cast<std::size_t>(std::min<std::int64_t>(source->Size(), kHeaderBytes)),
                    '\0');
  auto got = source->ReadAt(0, start);
  if (!got) return base::Fail(got.error());
  start.resize(*got);
  const auto header = FindHeaderVersion(start);
  if (!header) return base::Fail(base::Error::Wrap(ErrNotPdfFile(), ErrNoHeaderVersion()));
  return Guarded([&]() -> base::Result<Document> {
    auto impl = internal::Access::NewState(source, *header);
    impl->qpdf->processInputSource(std::make_shared<SourceInput>(source, source->Name()), "");
    const auto& pages = impl->qpdf->getAllPages();
    if (pages.empty()) return base::Fail(ErrNoPages());
    for (std::size_t i = 0; i < pages.size(); ++i)
      if (auto checked = CheckPageBoxes(pages[i], static_cast<int>(i + 1)); !checked)
        return base::Fail(checked.error());
    TakeRepairs(*impl->qpdf, source.get(), impl->repairs);
    DropInfoThatIsNoDictionary(*impl->qpdf, impl->repairs);
    return Document(std::move(impl));
  });
}

base::Result<Document> Document::NewEmpty(Dim media_box) {
  return Guarded([&]() -> base::Result<Document> {
    auto impl = internal::Access::NewState(nullptr, PdfVersion{1, 3});
    impl->qpdf->emptyPDF();
    QPDFObjectHandle pages = impl->qpdf->getRoot().getKey("/Pages");
    Document doc(std::move(impl));
    pages.replaceKey("/MediaBox", internal::ToQpdfEntry(
                                      doc, RectArray({0, 0, media_box.width, media_box.height})));
    return doc;
  });
}

int Document::PageCount() const { return static_cast<int>(impl_->qpdf->getAllPages().size()); }

const std::shared_ptr<const SourceFile>& Document::Source() const { return impl_->source; }

const std::vector<std::string>& Document::Repairs() const { return impl_->repairs; }

void Document::ReadEveryObject() {
  // Resolving every object of the cross-reference table parses it; QPDF does
  // so anyway before the first object is added or the document is written.
  auto read = Guarded([&]() -> base::Result<void> {
    impl_->qpdf->fixDanglingReferences();
    return {};
  });
  TakeRepairs(*impl_->qpdf, impl_->source.get(), impl_->repairs);
  if (!read) impl_->repairs.push_back(read.error().text());
}

base::Result<void> Document::CheckSourcesUnchanged() const {
  if (impl_->source)
    if (auto same = impl_->source->CheckUnchanged(); !same) return same;
  for (const auto& copied : impl_->sources)
    if (copied->source)
      if (auto same = copied->source->CheckUnchanged(); !same) return same;
  return {};
}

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
      return base::Fail(
          fmt::format("vexlor: page {} not found, document has {} pages", number, pages.size()));
    return internal::Access::MakePage(pages[static_cast<std::size_t>(number - 1)], number);
  });
}

base::Result<InfoReport> Document::Report() const {
  return Guarded([&]() -> base::Result<InfoReport> {
    InfoReport report;
    const auto& pages = impl_->qpdf->getAllPages();
    report.page_count = static_cast<int>(pages.size());
    report.version = Version().Text();
    QPDFObjectHandle producer = impl_->qpdf->getTrailer().getKey("/Info").getKeyIfDict("/Producer");
    if (producer.isString()) report.producer = producer.getUTF8Value();
    report.pages.reserve(pages.size());
    for (const QPDFObjectHandle& page : pages) {
      report.pages.push_back(ResolveGeometry(page));
      AddDistinctSize(report.distinct_sizes, report.pages.back().DisplaySize());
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
    // Dictionaries go into compressed object streams (PDF 1.5): a sheet side's
    // page, resources and forms cost tens of bytes instead of hundreds.
    writer.setObjectStreamMode(qpdf_o_generate);
    // The /ID is a digest of the bytes written before it, taken as they pass,
    // so the same document gives the same file on every run and machine. An
    // encrypted source is written encrypted, and its /ID, an input to the
    // encryption, has to be made before anything is written.
    writer.setDeterministicID(!impl_->qpdf->isEncrypted());
    writer.write();
    pipeline.Flush();
    return {};
  });
  if (pipeline.failure()) return base::Fail(*pipeline.failure());
  return written;
}

base::Result<SharedBytes> Document::WriteToMemory() const {
  auto bytes = std::make_shared<std::string>();
  StringSink sink(*bytes);
  if (auto written = Write(sink); !written) return base::Fail(written.error());
  return SharedBytes(std::move(bytes));
}

}  // namespace imposer::vexlor

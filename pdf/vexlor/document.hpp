#pragma once
// A PDF document held wholly in memory. It owns its parser state and the bytes
// it was read from; reading never touches the file again after it returns.
#include <memory>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "pdf/vexlor/byte_sink.hpp"
#include "pdf/vexlor/page.hpp"
#include "pdf/vexlor/report.hpp"
#include "pdf/vexlor/seekable_reader.hpp"
#include "pdf/vexlor/version.hpp"

namespace imposer::vexlor {

class Document {
 public:
  // Reads and validates a whole PDF. Fails with ErrNoHeaderVersion when no
  // "%PDF-x.y" header starts within the first 1024 bytes, ErrPasswordRequired
  // when the empty user password does not open it, ErrNoPages for an empty
  // page tree. Recoverable damage is repaired quietly.
  static base::Result<Document> ReadFile(const std::string& path);
  // Reads from the start of the reader's bytes, sharing them (no copy).
  static base::Result<Document> Read(const SeekableReader& reader,
                                     std::string description = "memory");
  static base::Result<Document> ReadBytes(SharedBytes bytes, std::string description);

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  int PageCount() const;
  // The catalog's /Version when it is above the header's, else the header's.
  PdfVersion Version() const;

  // Page `number`, counted from 1.
  base::Result<Page> PageAt(int number) const;

  base::Result<InfoReport> Report() const;

  // Writes a complete PDF to the sink. Existing streams are copied as they
  // are; a sink failure is returned unchanged.
  base::Result<void> Write(ByteSink& sink) const;

  // A new indirect stream holding `data` compressed with the Flate filter.
  base::Result<ObjRef> NewStream(std::string_view data);
  // A new indirect object parsed from PDF syntax ("<< /Type /XObject >>").
  base::Result<ObjRef> NewObject(std::string_view pdf_syntax);
  // Puts a new Flate stream holding `data` in place of the object `target`,
  // which keeps its number; "vexlor: invalid objNr=%d" when there is no such object.
  base::Result<void> ReplaceWithStream(ObjRef target, std::string_view data);

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  explicit Document(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace imposer::vexlor

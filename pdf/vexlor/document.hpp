#pragma once
// A PDF document: its parser state, and the source it was read from (a file
// kept open, or bytes in memory: a SourceFile). Objects are read from the source when
// first used, stream data whenever used, so a document of a large file holds
// little of it in memory.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "pdf/vexlor/byte_sink.hpp"
#include "pdf/vexlor/object.hpp"
#include "pdf/vexlor/page.hpp"
#include "pdf/vexlor/report.hpp"
#include "pdf/vexlor/source_file.hpp"
#include "pdf/vexlor/version.hpp"

namespace imposer::vexlor {

// A page of some document made into a form XObject of another. Drawn with the
// identity matrix it shows the page as a viewer does: its crop box (else media
// box) turned by its /Rotate, lower-left corner at the origin.
struct PlacedForm {
  ObjRef ref;
  Dim size;  // the shown size in points
  // The part of the form placed as the page: all of it, or the trim box as
  // the form shows it when the form shows the bleed.
  Rect placed;
};

// What a form of a page shows: its crop box, or its bleed box (PrintBoxes)
// with its trim box as the part placed.
enum class FormArea { kCropBox, kBleedBox };

class Document {
 public:
  // Reads and validates the PDF of `source`, sharing it: the document
  // reads from it as long as the document, and those read again from its
  // Source(), live. Fails with ErrFileIsEmpty for a source of zero bytes,
  // ErrNotPdfFile (wrapping ErrNoHeaderVersion) when no "%PDF-x.y" header
  // starts within the first 1024 bytes, ErrPasswordRequired when the empty
  // user password does not open it, ErrNoPages for an empty page tree, and
  // "vexlor: page %d: ..." for the first page whose MediaBox or CropBox is
  // not four numbers, not finite, or not 1 to 5080 mm a side; the errors of
  // reading the source pass through. Recoverable damage is repaired, and
  // told by Repairs(). The one way a document is read, whether from a file
  // (SourceFile::Open) or from bytes in memory (SourceFile::InMemory), so the
  // same bytes give the same document and the same error everywhere. Read
  // again from a document's Source(), it gives an independent document as
  // that one was read, for work on another thread (one document is not to be
  // used by two threads at once).
  static base::Result<Document> Read(std::shared_ptr<const SourceFile> source);
  // A new document: a catalog and a page tree of no pages whose media box is `media_box`.
  static base::Result<Document> NewEmpty(Dim media_box);

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  int PageCount() const;
  // The catalog's /Version when it is above the header's, else the header's.
  PdfVersion Version() const;
  // What the document was read from; null for a new document.
  const std::shared_ptr<const SourceFile>& Source() const;
  // The damage repaired while the source was read (a cross-reference table
  // rebuilt, a page tree whose root the catalog misses, an object whose
  // stream length was wrong, ...), one text a repair in the order found,
  // such as "object 1 0 at offset 25: document page tree root ... attempting
  // to correct"; empty for a sound file and a new document. The source's
  // bytes are then no PDF to hand on as they are: written (Write), the
  // document is the repaired file.
  const std::vector<std::string>& Repairs() const;
  // Parses every object of the source, which is otherwise read as it is
  // first used, so that Repairs() tells the damage of all of it: what a copy
  // of the source's bytes would carry. An object that cannot be read at all
  // is a repair too (its reference will read as null).
  void ReadEveryObject();
  // Makes the page tree one node whose kids are the pages in order, each
  // page given the attributes it inherited (resources, boxes, rotation) as
  // its own: a tree repaired on reading may still be wrong where QPDF only
  // worked around it (a root whose /Parent is itself), and a new one is right.
  base::Result<void> RebuildPageTree();
  // Fails when a file this document reads from, its own or one of those it
  // copied objects from, has changed since it was opened
  // (SourceFile::CheckUnchanged): what was written from it may mix versions.
  base::Result<void> CheckSourcesUnchanged() const;

  // Page `number`, counted from 1.
  base::Result<Page> PageAt(int number) const;

  base::Result<InfoReport> Report() const;

  // Writes a complete PDF to the sink. Existing streams are copied as they
  // are; objects no longer reachable from the catalog are left out. A sink
  // failure is returned unchanged.
  base::Result<void> Write(ByteSink& sink) const;
  // The complete PDF in memory.
  base::Result<SharedBytes> WriteToMemory() const;

  // A new indirect object holding `value`.
  base::Result<ObjRef> Add(const Object& value);
  // A new indirect stream: `dict` with /Filter /FlateDecode and /Length added,
  // holding `data` compressed.
  base::Result<ObjRef> AddStream(const Dict& dict, std::string_view data);
  // A new indirect stream holding the bytes of the stream `source` as they are
  // encoded, neither decoded nor compressed again: `dict` with the source's
  // /Filter and /DecodeParms. The source stays as it was.
  base::Result<ObjRef> CopyStream(ObjRef source, const Dict& dict);
  // The stream `source` itself made into `dict` with its own /Filter and
  // /DecodeParms, its other entries dropped: for a stream nothing written
  // draws any more, such as the content of a page being replaced, it costs no
  // new object. It is copied instead (CopyStream) when it was taken before, or
  // when it has a /Type or /Subtype, as it may be drawn elsewhere as what it
  // says it is.
  base::Result<ObjRef> TakeStream(ObjRef source, const Dict& dict);
  // Sets `key` of the dictionary (or stream dictionary) `target`.
  base::Result<void> SetEntry(ObjRef target, std::string_view key, const Object& value);
  // Puts a new Flate stream holding `data` in place of the object `target`,
  // which keeps its number; "vexlor: invalid objNr=%d" when there is no such object.
  base::Result<void> ReplaceWithStream(ObjRef target, std::string_view data);

  base::Result<ObjRef> CatalogRef() const;
  // Sets the catalog's /Version (e.g. "1.7").
  base::Result<void> SetCatalogVersion(std::string_view version);
  // Forgets the /ID of the file the document was read from, so that written
  // it gets an /ID of its own content alone, whether it was read back from a
  // file or made in memory. An encrypted document keeps it: its encryption
  // depends on it.
  base::Result<void> ForgetFileId();
  // Appends `page` to the /Kids of the pages dictionary `pages` (made on first
  // use) and raises its /Count by one. The page's /Parent is the caller's to set.
  base::Result<void> AppendToPageTree(ObjRef pages, ObjRef page);
  // Points the catalog's /Pages at `pages`; PageCount and PageAt then walk the new tree.
  base::Result<void> UsePageTree(ObjRef pages);

  // The effective resources dictionary of `page`, one of this document's
  // (its own, else inherited), copied into a new indirect object; the objects
  // it refers to are shared. Pages that have one dictionary (inherited from
  // their parent, say) get one copy: a document of many thousand pages does
  // not become as many dictionaries. An empty dictionary when the page has none.
  base::Result<ObjRef> CopyEffectiveResources(const Page& page);
  // Page `number` of `source` as a form XObject of this document, made once
  // per source page and shared by every later call, and by every page of the
  // source that draws alike (Page::DrawingKey). Its content, resources, fonts
  // and images are copied once and stay encoded as they are; the source may
  // be dropped afterwards.
  base::Result<PlacedForm> ImportPageAsForm(const Document& source, int number,
                                            FormArea area = FormArea::kCropBox);

 private:
  friend struct internal::Access;
  struct Impl;
  explicit Document(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> impl_;
};

}  // namespace imposer::vexlor

#pragma once
// The QPDF state behind a Document and a Page, for vexlor's own translation
// units and tests. Nothing outside pdf/vexlor includes this header.
#include <cstdint>
#include <map>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/internal/scalar_pool.hpp"

namespace imposer::vexlor {

struct Document::Impl {
  // QPDF reads objects from it lazily, so it lives as long as QPDF does; null
  // for a new document.
  std::shared_ptr<const SourceFile> source;
  std::unique_ptr<QPDF> qpdf;
  PdfVersion header_version;
  std::uint64_t id = 0;  // tells documents apart for the import cache
  // Documents whose objects this one copied: their streams are read when this one is written.
  std::vector<std::shared_ptr<const Impl>> sources;
  // (source id, page number) -> the form made of that page here; the number
  // negated for the form of its bleed.
  std::map<std::pair<std::uint64_t, int>, PlacedForm> imported_pages;
  // (source id, Page::DrawingKey) -> the form shared by the pages that draw alike.
  std::map<std::pair<std::uint64_t, std::string>, PlacedForm> imported_drawings;
  internal::ScalarPool scalars;
  // Streams made into something else in place (Document::TakeStream): taken again, they are copied.
  std::set<std::pair<int, int>> taken_streams;
  // Resources dictionaries copied by CopyEffectiveResources, by the object
  // copied (kept alive here, so that its address names it alone).
  struct CopiedResources {
    QPDFObjectHandle original;
    ObjRef copy;
  };
  std::map<const QPDFObject*, CopiedResources> copied_resources;
  // What QPDF warned of while reading the source: the damage it repaired.
  std::vector<std::string> repairs;
};

struct Page::Impl {
  QPDFObjectHandle object;
  int number = 0;
  PageGeometry geometry;
};

namespace internal {

// vexlor's way into the QPDF state of its own objects.
struct Access {
  static QPDF& Qpdf(const Document& doc) { return *doc.impl_->qpdf; }
  static Document::Impl& State(const Document& doc) { return *doc.impl_; }
  static const std::shared_ptr<Document::Impl>& Shared(const Document& doc) { return doc.impl_; }
  static QPDFObjectHandle Object(const Page& page) { return page.impl_->object; }
  static Page MakePage(QPDFObjectHandle object, int number);
  // The state of a new document with an empty parser.
  static std::shared_ptr<Document::Impl> NewState(std::shared_ptr<const SourceFile> source,
                                                  PdfVersion header);
};

// The QPDF object for a typed value, new, so that it may be made indirect;
// the scalars within it come from the document's pool. References resolve in
// the document.
QPDFObjectHandle ToQpdf(const Document& doc, const vexlor::Object& value);
// The same for a value to be put into an array or a dictionary: a scalar
// comes from the pool too.
QPDFObjectHandle ToQpdfEntry(const Document& doc, const vexlor::Object& value);
// The object `ref` of `qpdf`; an error when it does not exist.
QPDFObjectHandle Resolve(QPDF& qpdf, ObjRef ref);
inline ObjRef RefOf(const QPDFObjectHandle& object) {
  return {object.getObjectID(), object.getGeneration()};
}

}  // namespace internal

// The value of `key` on the page or, when absent there, on the nearest
// ancestor in the page tree that has it; null when none has it.
QPDFObjectHandle InheritedAttribute(QPDFObjectHandle page, const std::string& key);

// The page's resources dictionary, its own or inherited; null when it has
// none. A page-tree node or a page named as the resources (a malformed but
// readable file) gives a new direct dictionary of its resource categories
// alone: copied or imported whole it would drag the page tree along, which
// the copier cannot take.
QPDFObjectHandle EffectiveResources(QPDFObjectHandle page);

// Whether `resources` is a page-tree node or a page rather than a resources
// dictionary.
bool IsPageTreeObject(QPDFObjectHandle resources);

// The page's effective boxes and rotation.
PageGeometry ResolveGeometry(QPDFObjectHandle page);

// The boxes the service reads (MediaBox, CropBox, own or inherited), checked
// when a document is read so that no later step computes with a page no
// viewer could show: a box that is present must be four numbers whose width
// and height are finite and from 1 to 5080 mm, and whose corners lie within
// 2147483647 of the origin. Fails with "vexlor: page %d: %s " followed by "is
// not four numbers", "size %s is not finite", "corner %v lies beyond
// 2147483647", "size %s is below the minimum of 1.0 mm a side" or "size %s
// exceeds the maximum of 5080.0 mm a side": the box's name, its size in
// millimetres as "%.1fx%.1f". A page's own TrimBox, as it is used (within the
// MediaBox), must be 1 mm a side too ("TrimBox size %s is below the minimum of
// 1.0 mm a side").
base::Result<void> CheckPageBoxes(QPDFObjectHandle page, int number);

// A stream holding `data` compressed with the Flate filter, made indirect in `qpdf`.
QPDFObjectHandle NewFlateStream(QPDF& qpdf, std::string_view data);

// A new stream of the document that owns `stream`, holding its bytes as they
// are encoded (read from the original when written, never decoded), its
// dictionary only the entries that say how they are encoded.
QPDFObjectHandle CopyOfEncodedStream(QPDFObjectHandle stream);

}  // namespace imposer::vexlor

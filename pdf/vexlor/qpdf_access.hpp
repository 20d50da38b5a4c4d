#pragma once
// The QPDF state behind a Document and a Page, for vexlor itself and for the
// layers built directly on its object model (pdf/booklet). Nothing above
// pdf/ includes this header.
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>

#include "pdf/vexlor/document.hpp"

namespace imposer::vexlor {

struct Document::Impl {
  SharedBytes bytes;  // QPDF reads objects from these lazily, so they live as long as it does
  std::unique_ptr<QPDF> qpdf;
  PdfVersion header_version;
};

struct Page::Impl {
  QPDFObjectHandle object;
  int number = 0;
  PageGeometry geometry;
};

// The value of `key` on the page or, when absent there, on the nearest
// ancestor in the page tree that has it; null when none has it.
QPDFObjectHandle InheritedAttribute(QPDFObjectHandle page, const std::string& key);

// The page's effective boxes and rotation.
PageGeometry ResolveGeometry(QPDFObjectHandle page);

// A stream holding `data` compressed with the Flate filter, made indirect in `qpdf`.
QPDFObjectHandle NewFlateStream(QPDF& qpdf, std::string_view data);

}  // namespace imposer::vexlor

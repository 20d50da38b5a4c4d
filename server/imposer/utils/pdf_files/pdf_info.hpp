#pragma once
// The facts of a PDF file that imposition works from.
#include <string>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"
#include "server/api/records.hpp"

namespace imposer::utils {

// Page count, sizes in millimetres, rotations, version, producer and file
// size of the PDF at `path`. A file of zero bytes fails with
// vexlor::ErrFileIsEmpty(); a file without a PDF header with vexlor::ErrNotPdfFile()
// in front of the library's error.
base::Result<api::PdfInfo> GetPdfInfo(const std::string& path);

// The same facts of a document already read from `path`, for callers that go
// on to work with the document and so read the file once.
base::Result<api::PdfInfo> PdfInfoOf(const vexlor::Document& doc, const std::string& path);

}  // namespace imposer::utils

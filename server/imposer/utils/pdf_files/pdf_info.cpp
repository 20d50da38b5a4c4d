#include "server/imposer/utils/pdf_files/pdf_info.hpp"

#include "pdf/vexlor/document.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer::utils {

namespace {

// The common rotation of the rotated pages, or that they differ. Unrotated pages take no part.
struct RotationTally {
  std::int64_t common = 0;  // 0 until a rotated page is seen, and again once they differ
  bool differs = false;

  void Add(std::int64_t rotation) {
    if (rotation == 0 || differs) return;
    if (common == 0) {
      common = rotation;
    } else if (common != rotation) {
      differs = true;
      common = 0;
    }
  }
};

}  // namespace

base::Result<api::PdfInfo> GetPdfInfo(const std::string& path) {
  auto doc = ReadPdf(path);
  if (!doc) return base::Fail(doc.error());
  return PdfInfoOf(*doc, path);
}

base::Result<api::PdfInfo> PdfInfoOf(const vexlor::Document& doc, const std::string& path) {
  auto report = doc.Report();
  if (!report) return base::Fail(report.error());

  api::PdfInfo info;
  info.numberPages = report->page_count;
  info.fileSize = doc.Source() ? doc.Source()->Size() : 0;
  info.version = report->version;
  info.producer = report->producer;
  info.filepath = path;

  std::vector<api::PageInfo> pages(report->pages.size());
  RotationTally rotations;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i].rotation = report->pages[i].rotation;
    rotations.Add(pages[i].rotation);
  }
  if (rotations.common != 0) info.rotationDegrees = rotations.common;

  const bool one_size = report->distinct_sizes.size() == 1;
  if (one_size) info.size = ToMm(report->distinct_sizes.front());
  if (!one_size || rotations.differs) {
    // The document's size is the last page that is wider or taller than the
    // pick so far, taken whole: never a mix of two pages' sides.
    for (std::size_t i = 0; i < pages.size(); ++i) {
      pages[i].size = ToMm(report->pages[i].DisplaySize());
      if (i == 0 || pages[i].size.width > info.size.width ||
          pages[i].size.height > info.size.height)
        info.size = pages[i].size;
    }
    info.pagesInfo = std::move(pages);
  }
  if (rotations.differs) info.hasMultiRotations = true;
  if (!one_size) info.hasMultiSizes = true;
  return info;
}

}  // namespace imposer::utils

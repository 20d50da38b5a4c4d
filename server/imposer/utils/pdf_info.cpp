/*
 * Reads a PDF at a path and summarises it for the API: page count, file size, version, producer, a
 * common rotation, and a size in millimetres. ReadDocument opens the file, takes its size, reads
 * it whole and parses it. GetPdfInfo then works from the library's Report. Per-page rotations and
 * sizes, and the mixed-size or mixed-rotation flags, are filled only when the pages differ in size
 * or in rotation.
 */
#include "server/imposer/utils/pdf_info.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include "base/file_io.hpp"
#include "base/os_error.hpp"
#include "base/shared_errors.hpp"
#include "pdf/vexlor/document.hpp"
#include "pdf/vexlor/errors.hpp"

namespace imposer::utils {

namespace {

api::Size ToMm(vexlor::Dim points) {
  return {vexlor::PointsToMm(points.width), vexlor::PointsToMm(points.height)};
}

// `file_size` is set only once the file is known to be non-empty, so on failure the caller's value
// is left as it was.
base::Result<vexlor::Document> ReadDocument(const std::string& path, std::int64_t& file_size) {
  auto fd = base::OpenFile(path, O_RDONLY);
  if (!fd) return base::fail(fd.error());
  struct stat st;
  if (::fstat(fd->get(), &st) != 0) return base::fail(base::os_error("stat " + path));
  // An empty file is refused before it is read, so it gets its own error instead of a parse
  // failure.
  if (st.st_size == 0) return base::fail(base::ErrFileIsEmpty());
  file_size = st.st_size;
  auto bytes = base::ReadAll(fd->get(), path);
  if (!bytes) return base::fail(bytes.error());
  auto doc =
      vexlor::Document::ReadBytes(std::make_shared<const std::string>(std::move(*bytes)), path);
  // Only a missing header becomes "not a PDF file", with the library's error kept inside it. Any
  // other parse error passes through unchanged.
  if (!doc && base::is(doc.error(), vexlor::ErrNoHeaderVersion()))
    return base::fail(base::Error::wrap(base::ErrNotPdfFile(), doc.error()));
  return doc;
}

// The common rotation of the rotated pages, or that they differ. Unrotated pages take no part.
struct RotationTally {
  std::optional<std::int64_t> common;
  bool differs = false;

  void Add(std::int64_t rotation) {
    // Rotation 0 is skipped, and once differing the tally stops. For rotations 0, 90, 90 the
    // common value is 90; for 90 then 180, common is cleared and differs is set. With no rotated
    // pages, common stays empty and rotationDegrees is not set.
    if (rotation == 0 || differs) return;
    if (!common) {
      common = rotation;
    } else if (*common != rotation) {
      differs = true;
      common.reset();
    }
  }
};

}  // namespace

base::Result<api::PdfInfo> GetPdfInfo(const std::string& path) {
  std::int64_t file_size = 0;
  auto doc = ReadDocument(path, file_size);
  if (!doc) return base::fail(doc.error());
  auto report = doc->Report();
  if (!report) return base::fail(report.error());

  api::PdfInfo info;
  info.numberPages = report->pageCount;
  info.fileSize = file_size;
  info.version = report->version;
  info.producer = report->producer;
  info.filepath = path;

  std::vector<api::PageInfo> pages(report->pages.size());
  RotationTally rotations;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i].rotation = report->pages[i].rotation;
    rotations.Add(pages[i].rotation);
  }
  if (rotations.common) info.rotationDegrees = *rotations.common;

  // The document has one size only when the report lists exactly one distinct page size.
  const bool one_size = report->distinctSizes.size() == 1;
  if (one_size) info.size = ToMm(report->distinctSizes.front());
  // Even with one size, differing rotations send every page through this loop, and the loop's pick
  // replaces the single size.
  if (!one_size || rotations.differs) {
    // The document's size is the last page that is wider or taller than the
    // pick so far, taken whole: never a mix of two pages' sides.
    for (std::size_t i = 0; i < pages.size(); ++i) {
      pages[i].size = ToMm(report->pages[i].DisplaySize());
      // For pages 210x297, 297x210 and 100x100, the first page seeds the pick. The second is
      // wider, so it replaces it; the third is neither wider nor taller, so the result is 297x210.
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

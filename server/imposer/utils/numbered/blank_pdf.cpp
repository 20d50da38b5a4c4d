/*
 * Builds blank PDF documents of a given page count and size in memory, and numbered test documents
 * from them written to disk. Both entry points run the same count and bounds check first.
 * GenerateNumbered then makes the directory, builds the blank document through CreateBlankPdf,
 * stamps each page's number at its centre and writes the result through WritePdf.
 */
#include "server/imposer/utils/numbered/blank_pdf.hpp"

#include <vector>

#include "base/slash_path.hpp"
#include "pdf/vexlor/blank_pages.hpp"
#include "pdf/vexlor/geometry.hpp"
#include "pdf/vexlor/stamp.hpp"
#include "server/imposer/utils/files/file_helpers.hpp"
#include "server/imposer/utils/numbered/numbered_name.hpp"
#include "server/imposer/utils/pdf_files/document_bounds.hpp"
#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"

namespace imposer::utils {
namespace {

base::Result<void> CheckBlank(std::int64_t pages, double width_mm, double height_mm) {
  // Zero or negative counts fail here, ahead of CheckDocumentBounds, which holds the upper limits
  // on page count and side length.
  if (pages <= 0) return base::Fail("CreateBlankPDF::nPages must be > 0");
  return CheckDocumentBounds(pages, width_mm, height_mm);
}

// Each page's number drawn in its middle: Helvetica, grey, a third of the
// shorter side high (PageNumberFontSize).
base::Result<void> AddPageNumbers(vexlor::Document& doc, double width_mm, double height_mm) {
  const int font_size = PageNumberFontSize(width_mm, height_mm);
  constexpr vexlor::Rgb kGrey{0.5, 0.5, 0.5};
  vexlor::StampsByPage stamps;
  // Pages run from 1 to PageCount, so the stamp key and the drawn text are both the 1-based page
  // number.
  for (int page = 1; page <= doc.PageCount(); ++page) {
    stamps[page].push_back({
        .content = vexlor::TextStamp{.text = std::to_string(page),
                                     .font = "Helvetica",
                                     .font_size = static_cast<double>(font_size),
                                     .fill = kGrey,
                                     .stroke = kGrey,
                                     .render_mode = 0},
        .scale = {.factor = 1, .absolute = true},
        .anchor = vexlor::Anchor::Center,
    });
  }
  return vexlor::AddStamps(doc, stamps);
}

}  // namespace

base::Result<vexlor::Document> CreateBlankPdf(std::int64_t pages, const std::string& background,
                                              double width_mm, double height_mm) {
  if (auto checked = CheckBlank(pages, width_mm, height_mm); !checked)
    return base::Fail(checked.error());
  // Millimetres become points once here, and the same size serves both the empty document and
  // every appended page.
  const vexlor::Dim size = ToPoints({width_mm, height_mm});
  auto doc = vexlor::Document::NewEmpty(size);
  if (!doc) return base::Fail(doc.error());
  // One description is copied pages times; after CheckBlank the count is positive and within
  // bounds, so the size_t cast cannot wrap.
  const std::vector<vexlor::BlankPage> described(
      static_cast<std::size_t>(pages),
      {.size = size, .background = background.empty() ? "#ffffff" : background});
  // An unparsable background colour fails here, after the size checks, with the library's own
  // message.
  if (auto appended = vexlor::AppendBlankPages(*doc, described); !appended)
    return base::Fail(appended.error());
  if (doc->PageCount() <= 0) return base::Fail("context should have pageCount>0");
  return doc;
}

base::Result<void> GenerateNumbered(std::int64_t pages, const std::string& background,
                                    const std::string& path, double width_mm, double height_mm) {
  // Checked before the directory is made, so a refused request leaves nothing.
  if (auto checked = CheckBlank(pages, width_mm, height_mm); !checked)
    return base::Fail(checked.error());
  // Only after the checks pass is the folder that will hold the file made, so a refused count or
  // size leaves nothing on disk.
  if (auto made = MkdirP(base::DirPart(path), 0700); !made) return base::Fail(made.error());
  auto doc = CreateBlankPdf(pages, background, width_mm, height_mm);
  if (!doc) return base::Fail(doc.error());
  if (auto numbered = AddPageNumbers(*doc, width_mm, height_mm); !numbered)
    return base::Fail(numbered.error());
  return WritePdf(*doc, path, Checksum::kKept);
}

}  // namespace imposer::utils

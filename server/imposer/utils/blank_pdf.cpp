/*
 * Builds blank PDF documents with a given page count, page size and background, and can stamp each
 * page with its number before writing the result to a path. CreateBlankPDF validates the request,
 * opens an empty document at the stored size and appends one blank page description for each page.
 * addPageNumbers works on a document that already exists and adds all of its stamps in one call.
 * GenerateNumbered runs these steps in order: validate, make the directory, create, number, then
 * write.
 */
#include "server/imposer/utils/blank_pdf.hpp"

#include <vector>

#include "base/slash_path.hpp"
#include "pdf/vexlor/blank_pages.hpp"
#include "pdf/vexlor/stamp.hpp"
#include "server/imposer/utils/document_bounds.hpp"
#include "server/imposer/utils/file_helpers.hpp"
#include "server/imposer/utils/numbered_name.hpp"
#include "server/imposer/utils/paper_sizes.hpp"
#include "server/imposer/utils/pdf_file.hpp"

namespace imposer::utils {
namespace {

// Shared by CreateBlankPDF and GenerateNumbered, so both refuse the same input with the same text.
// The page count is tested here and the size is left to CheckDocumentBounds.
base::Result<void> CheckBlank(std::int64_t pages, double width_mm, double height_mm) {
  if (pages <= 0) return base::fail("CreateBlankPDF::nPages must be > 0");
  return CheckDocumentBounds(pages, width_mm, height_mm);
}

}  // namespace

base::Result<vexlor::Document> CreateBlankPDF(std::int64_t pages, const std::string& background,
                                              double width_mm, double height_mm) {
  if (auto checked = CheckBlank(pages, width_mm, height_mm); !checked)
    return base::fail(checked.error());
  // The stored size gives both the document's dimensions and the paperSize name that every blank
  // page refers to.
  const StoredSize size = storeSize(width_mm, height_mm);
  auto doc = vexlor::Document::NewEmpty({size.width, size.height});
  if (!doc) return base::fail(doc.error());
  // All pages get copies of one description, and an empty background becomes white. pages is
  // already known to be above zero here, so the cast to size_t cannot wrap.
  const std::vector<vexlor::BlankPage> described(
      static_cast<std::size_t>(pages),
      {.paperSize = size.name, .background = background.empty() ? "#ffffff" : background});
  if (auto appended = vexlor::AppendBlankPages(*doc, described); !appended)
    return base::fail(appended.error());
  if (doc->PageCount() <= 0) return base::fail("context should have pageCount>0");
  return doc;
}

// Stamps each page with its own 1-based number as text, such as "3" on the third page. Every
// number is grey Helvetica, centred, at a font size taken from the page size and not scaled.
base::Result<void> addPageNumbers(vexlor::Document& doc, double width_mm, double height_mm) {
  const int font_size = PageNumberFontSize(width_mm, height_mm);
  constexpr vexlor::Rgb kGrey{0.5, 0.5, 0.5};
  vexlor::StampsByPage stamps;
  // Pages are counted from 1 to PageCount inclusive, and the stamp map is keyed by that same
  // number.
  for (int page = 1; page <= doc.PageCount(); ++page) {
    stamps[page].push_back({
        .content = vexlor::TextStamp{.text = std::to_string(page),
                                     .font = "Helvetica",
                                     .fontSize = static_cast<double>(font_size),
                                     .fill = kGrey,
                                     .stroke = kGrey,
                                     .renderMode = 0},
        .scale = {.factor = 1, .absolute = true},
        .anchor = vexlor::Anchor::Center,
    });
  }
  return vexlor::AddStamps(doc, stamps);
}

base::Result<void> GenerateNumbered(std::int64_t pages, const std::string& background,
                                    const std::string& path, double width_mm, double height_mm) {
  // Checked before the directory is made, so a refused request leaves nothing.
  if (auto checked = CheckBlank(pages, width_mm, height_mm); !checked)
    return base::fail(checked.error());
  // The directory is made owner-only (0700), together with any parents that are missing.
  if (auto made = MkdirP(base::DirPart(path), 0700); !made) return base::fail(made.error());
  auto doc = CreateBlankPDF(pages, background, width_mm, height_mm);
  if (!doc) return base::fail(doc.error());
  if (auto numbered = addPageNumbers(*doc, width_mm, height_mm); !numbered)
    return base::fail(numbered.error());
  return WritePdf(*doc, path);
}

}  // namespace imposer::utils

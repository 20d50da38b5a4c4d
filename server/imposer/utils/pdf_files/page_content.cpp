/*
 * Reads a page's decoded content and replaces it in place. Reading treats a page without content
 * as empty text rather than as an error. Writing requires /Contents to be an indirect reference
 * and overwrites that object with one new stream. So whatever it referred to, a stream or an
 * indirect array of streams, becomes that stream under the same object number.
 */
#include "server/imposer/utils/pdf_files/page_content.hpp"

#include <fmt/format.h>

#include "pdf/vexlor/errors.hpp"

namespace imposer::utils {

namespace {

// Puts a new content stream in place of the object `ref` points to.
base::Result<void> SetDictContents(vexlor::Document& doc, vexlor::ObjRef ref,
                                   std::string_view content) {
  return doc.ReplaceWithStream(ref, content);
}

}  // namespace

base::Result<std::string> GetPdfPageContent(const vexlor::Document& doc, int page_number) {
  auto page = doc.PageAt(page_number);
  if (!page) return base::Fail(page.error());
  auto content = page->DecodedContent();
  // Only the library's page-without-content error becomes empty text; any other decode failure is
  // returned.
  if (!content && base::Is(content.error(), vexlor::ErrPageWithoutContent())) return std::string();
  return content;
}

base::Result<void> SetPdfPageContent(vexlor::Document& doc, int page_number,
                                     std::string_view content) {
  auto page = doc.PageAt(page_number);
  if (!page) return base::Fail(page.error());
  auto entry = page->Entry("Contents");
  if (!entry) return base::Fail(entry.error());
  if (!entry->present)
    return base::Fail(fmt::format("could not get contents ref for page {}", page_number));
  if (!entry->ref)
    return base::Fail(fmt::format("could not get contents as indref for page {}", page_number));
  return SetDictContents(doc, *entry->ref, content);
}

}  // namespace imposer::utils

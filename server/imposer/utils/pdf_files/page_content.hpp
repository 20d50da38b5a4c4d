#pragma once
// Reading and replacing the content of one page.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "pdf/vexlor/document.hpp"

namespace imposer::utils {

// The page's content streams decoded and joined; empty for a page without content.
base::Result<std::string> GetPdfPageContent(const vexlor::Document& doc, int page_number);

// Replaces the page's content with `content`, Flate-compressed, in place of
// the object its /Contents refers to (which keeps its number). Fails with
// "could not get contents ref for page %d" when the page has no /Contents and
// "could not get contents as indref for page %d" when it is not a reference.
base::Result<void> SetPdfPageContent(vexlor::Document& doc, int page_number,
                                     std::string_view content);

}  // namespace imposer::utils

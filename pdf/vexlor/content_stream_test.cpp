/*
 * Builds one-page PDFs whose /Contents takes each form the test helpers offer, reads them back
 * from memory, and checks which forms SingleContentStream reports as one stream.
 */
#include "pdf/vexlor/content_stream.hpp"

#include <gtest/gtest.h>

#include "pdf/vexlor/document.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::vexlor {
namespace {

using testing::ContentsForm;

// Serialises a one-page document with `form` and `parts`, passing `extra` to the page as given. It
// reads the document from memory and returns what SingleContentStream finds on page 1.
std::optional<ObjRef> SingleStreamOf(ContentsForm form, std::vector<std::string> parts,
                                     std::string extra = "") {
  testing::TestPdf pdf;
  testing::TestPage page;
  page.contents = form;
  page.content = std::move(parts);
  page.extra = std::move(extra);
  pdf.pages = {page};
  auto doc =
      testing::ReadMemory(std::make_shared<const std::string>(testing::Serialise(pdf)), "test");
  EXPECT_TRUE(doc.has_value());
  auto single = SingleContentStream(*doc->PageAt(1));
  EXPECT_TRUE(single.has_value());
  return *single;
}

TEST(SingleContentStream, OnlyAPlainIndirectStream) {
  // Objects 1 and 2 are the catalog and the page tree; the content comes next.
  EXPECT_EQ(SingleStreamOf(ContentsForm::Ref, {"0 0 m 1 1 l S"}), (ObjRef{3, 0}));
  EXPECT_EQ(SingleStreamOf(ContentsForm::DirectArray, {"0 0 m", "1 1 l S"}), std::nullopt);
  // A reference to an array holding a single part still gives none: only an entry that resolves to
  // a stream counts.
  EXPECT_EQ(SingleStreamOf(ContentsForm::RefToArray, {"0 0 m 1 1 l S"}), std::nullopt);
  EXPECT_EQ(SingleStreamOf(ContentsForm::None, {}), std::nullopt);
}

}  // namespace
}  // namespace imposer::vexlor

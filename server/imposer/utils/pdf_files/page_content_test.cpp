/*
 * Checks reading and replacing page content on hand-built documents, whose /Contents form each
 * test chooses, and on corpus files. It also checks that a replacement survives writing the
 * document and reading it back.
 */
#include "server/imposer/utils/pdf_files/page_content.hpp"

#include <gtest/gtest.h>

#include "server/imposer/utils/pdf_files/pdf_file.hpp"
#include "testing/base/corpus.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::utils {
namespace {

using testing::ContentsForm;
using testing::TestPage;

// Serialises the test pages to PDF bytes and reads them from memory, so each test starts from a
// fresh document.
vexlor::Document Read(const std::vector<TestPage>& pages) {
  auto doc = testing::ReadMemory(
      std::make_shared<const std::string>(testing::Serialise({.pages = pages})), "test");
  EXPECT_TRUE(doc) << doc.error().text();
  return std::move(*doc);
}

TEST(PageContent, SetThenGetGivesTheTextBackAfterAWrite) {
  vexlor::Document doc =
      Read({TestPage{.content = {"a ", "b"}, .contents = ContentsForm::RefToArray}, TestPage{}});
  EXPECT_EQ(*GetPdfPageContent(doc, 1), "a \nb");  // the streams of the array, a line feed between
  const std::string text = "q 1 0 0 1 10 10 cm\n0 0 m 100 100 l S\nQ\n";
  ASSERT_TRUE(SetPdfPageContent(doc, 1, text));
  EXPECT_EQ(*GetPdfPageContent(doc, 1), text);

  // Writing to memory and reading back shows the replacement is in the saved bytes, not only in
  // the in-memory object.
  auto bytes = doc.WriteToMemory();
  ASSERT_TRUE(bytes);
  auto copy = testing::ReadMemory(*bytes, "copy");
  ASSERT_TRUE(copy);
  EXPECT_EQ(*GetPdfPageContent(*copy, 1), text);
  EXPECT_EQ(*GetPdfPageContent(*copy, 2), "0 0 m 10 10 l S\n");  // the other page is untouched
}

TEST(PageContent, SetOnARealDocumentsCompressedContent) {
  auto doc = ReadPdf(testing::CorpusFile("ghostscript-mixed-boxes-forms.pdf"));
  ASSERT_TRUE(doc);
  auto before = GetPdfPageContent(*doc, 1);  // an indirect array of 8 streams
  ASSERT_TRUE(before);
  // Page 1's /Contents is an indirect array, so here the array object itself becomes the one new
  // stream. Reading gives back exactly the wrapped text.
  ASSERT_TRUE(SetPdfPageContent(*doc, 1, "q " + *before + " Q"));
  EXPECT_EQ(*GetPdfPageContent(*doc, 1), "q " + *before + " Q");
}

TEST(PageContent, PageWithoutContentReadsAsEmpty) {
  vexlor::Document doc = Read({TestPage{.contents = ContentsForm::None}});
  auto content = GetPdfPageContent(doc, 1);
  ASSERT_TRUE(content) << content.error().text();
  EXPECT_EQ(*content, "");
  auto blank = ReadPdf(testing::CorpusFile("no-contents-blank-acrobat.pdf"));
  ASSERT_TRUE(blank);
  EXPECT_EQ(*GetPdfPageContent(*blank, 1), "");
}

TEST(PageContent, SetFailsWhereContentsIsNoReference) {
  struct Case {
    TestPage page;
    std::string message;
  };
  // Page 2 is the page changed, after an ordinary page 1. A direct array has no reference to
  // replace, and a missing /Contents has none at all. A reference to an object the file lacks
  // fails inside the library with its own message.
  const std::vector<Case> cases = {
      {TestPage{.contents = ContentsForm::DirectArray},
       "could not get contents as indref for page 2"},
      {TestPage{.contents = ContentsForm::None}, "could not get contents ref for page 2"},
      {TestPage{.contents = ContentsForm::None, .extra = "/Contents 99 0 R"},
       "vexlor: invalid objNr=99"},
  };
  for (const Case& c : cases) {
    vexlor::Document doc = Read({TestPage{}, c.page});
    auto set = SetPdfPageContent(doc, 2, "q Q");
    ASSERT_FALSE(set) << c.message;
    EXPECT_EQ(set.error().text(), c.message);
  }
}

TEST(PageContent, PagesThatDoNotExist) {
  vexlor::Document doc = Read({TestPage{}});
  auto got = GetPdfPageContent(doc, 2);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "vexlor: page 2 not found, document has 1 pages");
  // Pages are numbered from 1, so page 0 fails too.
  EXPECT_FALSE(SetPdfPageContent(doc, 0, "x"));
}

}  // namespace
}  // namespace imposer::utils

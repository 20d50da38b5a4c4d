/*
 * Tests OnePagePdf by reading its bytes back as a PDF: the page count, size and decoded content of
 * a drawn page, and how each kind of failure is reported.
 */
#include "pdf/cairo/one_page_pdf.hpp"

#include <gtest/gtest.h>

#include <string>

#include "pdf/vexlor/document.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::cairo {
namespace {

base::Result<vexlor::Document> ReadPdf(const std::string& bytes) {
  return testing::ReadMemory(std::make_shared<const std::string>(bytes), "page");
}

// The page is as large as asked, one page only, its user space the page's
// from the top-left corner: a square drawn at the top-left shows there.
TEST(OnePagePdf, MakesOnePageOfTheSizeWithTheDrawing) {
  // Counting the calls shows that the drawing runs exactly once per page.
  int calls = 0;
  auto bytes = OnePagePdf(
      "test", {.width_pt = 200, .height_pt = 100}, [&calls](cairo_t* cr) -> base::Result<void> {
        ++calls;
        EXPECT_EQ(cairo_surface_get_type(cairo_get_target(cr)), CAIRO_SURFACE_TYPE_PDF);
        cairo_rectangle(cr, 10, 20, 30, 40);
        cairo_fill(cr);
        return {};
      });
  ASSERT_TRUE(bytes) << bytes.error().text();
  EXPECT_EQ(calls, 1);
  auto doc = ReadPdf(*bytes);
  ASSERT_TRUE(doc) << doc.error().text();
  ASSERT_EQ(doc->PageCount(), 1);
  auto page = doc->PageAt(1);
  ASSERT_TRUE(page) << page.error().text();
  EXPECT_DOUBLE_EQ(page->Geometry().media_box.Width(), 200);
  EXPECT_DOUBLE_EQ(page->Geometry().media_box.Height(), 100);
  auto content = page->DecodedContent();
  ASSERT_TRUE(content) << content.error().text();
  // The page's y axis turned down from its top (100 points high), then the square.
  const std::size_t flipped = content->find("1 0 0 -1 0 100 cm");
  ASSERT_NE(flipped, std::string::npos) << *content;
  // The search for the square starts at the flip, so the square must come after the flip in the
  // content.
  EXPECT_NE(content->find("10 20 30 40 re f", flipped), std::string::npos) << *content;
}

TEST(OnePagePdf, FailuresKeepTheirCause) {
  const base::Error refused("test: drawing refused");
  struct Case {
    const char* name;
    PageDrawing draw;
    std::string text;
  };
  const Case cases[] = {
      {"the drawing's own failure comes back as it is",
       [&refused](cairo_t* cr) -> base::Result<void> {
         // A path is already begun when the drawing fails, yet the drawing's own error still comes
         // back unchanged.
         cairo_rectangle(cr, 0, 0, 1, 1);
         return base::Fail(refused);
       },
       "test: drawing refused"},
      {"a context that failed while drawing gives cairo's text",
       [](cairo_t* cr) -> base::Result<void> {
         cairo_restore(cr);  // with no cairo_save before it
         // The drawing itself reports success. The failure is found only through cairo_status on
         // the context, which the unmatched restore has set.
         return {};
       },
       std::string("test: draw: ") + cairo_status_to_string(CAIRO_STATUS_INVALID_RESTORE)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = OnePagePdf("test", {.width_pt = 50, .height_pt = 50}, c.draw);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().text(), c.text);
  }
  // Beyond matching the text, base::Is checks that the returned error is the very one the drawing
  // failed with.
  auto own = OnePagePdf("test", {.width_pt = 50, .height_pt = 50}, cases[0].draw);
  ASSERT_FALSE(own);
  EXPECT_TRUE(base::Is(own.error(), refused));
}

}  // namespace
}  // namespace imposer::cairo

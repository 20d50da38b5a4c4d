/*
 * Checks that a thread shares a DecodeBudget's total only when it joins the budget through
 * Current(). Each page's 1000 bytes fit a 1500-byte budget alone, but not together with another
 * page.
 */
#include "pdf/vexlor/decode_budget.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "pdf/vexlor/document.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/pdf/documents.hpp"

namespace imposer::vexlor {
namespace {

// Two pages, each drawing 1000 bytes of content.
Document TwoPages() {
  // 999 spaces plus "n" make each page's content exactly 1000 bytes. One page fits within 1500,
  // but a second one on the same budget reaches 2000, which is over the limit.
  const std::string content(999, ' ');
  testing::TestPdf pdf{.pages = {{.content = {content + "n"}}, {.content = {content + "n"}}}};
  auto doc =
      testing::ReadMemory(std::make_shared<const std::string>(testing::Serialise(pdf)), "test");
  EXPECT_TRUE(doc) << doc.error().text();
  return std::move(*doc);
}

base::Result<std::string> ContentOf(const Document& doc, int page) {
  return doc.PageAt(page)->DecodedContent();
}

// A job's other threads draw on its budget: what one decodes counts against
// what the others may.
TEST(DecodeBudget, ThreadsOfOneJobShareIt) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "its own");
    // Each thread reads its own document, since one document is not to be used by two threads at
    // once.
    const Document doc = TwoPages();
    const Document other = TwoPages();
    const DecodeBudget job(1500);
    ASSERT_TRUE(ContentOf(doc, 1));
    base::Result<std::string> second;
    // Current() is evaluated in the capture, on the job's thread, before the new thread starts.
    // Without the emplace, the new thread decodes with no budget at all.
    std::thread([&, budget = DecodeBudget::Current()] {
      std::optional<DecodeBudget> joined;
      if (shared) joined.emplace(budget);
      second = ContentOf(other, 1);
    }).join();
    if (shared) {
      ASSERT_FALSE(second);
      EXPECT_EQ(second.error().text(),
                "vexlor: stream data decodes to more than 1500 bytes in all");
    } else {
      EXPECT_TRUE(second) << second.error().text();
    }
  }
}

}  // namespace
}  // namespace imposer::vexlor

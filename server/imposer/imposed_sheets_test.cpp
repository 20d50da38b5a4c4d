// Whole impositions as a viewer sees them: documents whose pages show their
// number, imposed in the catalogue's orders with the engine's settings.
#include <gtest/gtest.h>

#include "pdf/booklet/booklet.hpp"
#include "pdf/booklet/test_sheets.hpp"
#include "pdf/booklet/tile_content.hpp"
#include "pdf/vexlor/byte_sink.hpp"
#include "server/imposer/page_ordering.hpp"
#include "server/imposer/rendering_config.hpp"
#include "server/imposer/test_imposition.hpp"

namespace imposer {
namespace {

using booklet::testing::NumberedPage;

struct Case {
  std::int64_t nup;
  const char* mode;
  const char* binding;
  const char* duplex;
  int pages;
};

// The slot list as the engine takes it.
std::vector<booklet::BookletPage> slotsOf(const api::ImposedPageOrderingInfo& ordering) {
  std::vector<booklet::BookletPage> slots;
  for (const api::ImposedPageOrderingInfoItem& item : ordering.value())
    slots.push_back({static_cast<int>(item.pageNumber), item.isFlipped, item.isBlank});
  return slots;
}

TEST(ImposedSheets, EveryNumberInTheCellItsSlotNames) {
  const Case cases[] = {
      {2, "booklet", "side", "long", 4},   {2, "booklet", "top", "none", 6},
      {2, "perfect", "side", "none", 5},   {2, "perfect", "top", "short", 4},
      {4, "booklet", "side", "none", 8},   {4, "booklet", "top", "short", 5},
      {4, "perfect", "side", "long", 8},   {4, "perfect", "top", "none", 11},
      {8, "booklet", "side", "none", 16},  {8, "booklet", "top", "long", 13},
      {8, "perfect", "side", "short", 16}, {8, "perfect", "top", "none", 9},
  };
  // 200 x 300 point pages: the imposed cells are exactly a page, turned where
  // the catalogue transposes it.
  const api::Size page{vexlor::PointsToMm(200), vexlor::PointsToMm(300)};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.nup << "-up " << c.mode << " binding " << c.binding
                                      << " duplex " << c.duplex << ", " << c.pages << " pages");
    const api::Imposition imposition =
        testing::MakeImposition(c.nup, page, c.binding, c.mode, c.duplex);

    const auto ordering = GetOrdering(c.pages, imposition);
    ASSERT_TRUE(ordering.has_value()) << ordering.error().text();
    const auto settings = nup(imposition);
    ASSERT_TRUE(settings.has_value()) << settings.error().text();
    const std::vector<booklet::BookletPage> slots = slotsOf(*ordering);

    const std::vector<NumberedPage> pages(static_cast<std::size_t>(c.pages));
    auto doc = vexlor::Document::ReadBytes(
        std::make_shared<const std::string>(booklet::testing::NumberedPdf(pages)), "numbered");
    ASSERT_TRUE(doc.has_value());
    booklet::PageSelection all;
    for (int p = 1; p <= c.pages; ++p) all[p] = true;
    auto given = [&slots](const booklet::NUp&, const std::vector<int>&, int) { return slots; };
    auto done = booklet::BookletFromPdfWithOrdering(*doc, all, *settings, given);
    ASSERT_TRUE(done.has_value()) << done.error().text();
    EXPECT_EQ(doc->PageCount(), static_cast<int>(slots.size() / static_cast<std::size_t>(c.nup)));

    std::string bytes;
    vexlor::StringSink sink(bytes);
    ASSERT_TRUE(doc->Write(sink).has_value());
    booklet::testing::TempFile file("imposed.pdf", bytes);
    EXPECT_EQ(booklet::testing::MisplacedNumbers(pages, slots, booklet::RectsForGrid(*settings),
                                                 booklet::testing::WordsOf(file.path())),
              std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace imposer

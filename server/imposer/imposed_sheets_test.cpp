// Whole impositions as a viewer sees them: documents whose pages show their
// number, imposed in the catalogue's orders with the engine's settings.
#include <gtest/gtest.h>

#include "pdf/booklet/booklet.hpp"
#include "pdf/booklet/tile_content.hpp"
#include "pdf/vexlor/byte_sink.hpp"
#include "server/imposer/definitions/lookup.hpp"
#include "server/imposer/engine_inputs.hpp"
#include "server/imposer/imposed_geometry.hpp"
#include "server/imposer/ordering/ordering.hpp"
#include "server/imposer/utils/pdf_files/size_units.hpp"
#include "testing/pdf/documents.hpp"
#include "testing/pdf/sheets.hpp"
#include "testing/server/imposition.hpp"

namespace imposer {
namespace {

using testing::NumberedPage;

// Imposes a numbered document for each case and reads the words back from the written PDF,
// checking that every page number lands in the cell its slot names.
TEST(ImposedSheets, EveryNumberInTheCellItsSlotNames) {
  // Each case is nup, mode, binding, duplex and page count; counts such as 5, 11 or 13 are not
  // multiples of the nup.
  const testing::LayoutCase cases[] = {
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
  for (const testing::LayoutCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.nup << "-up " << c.mode << " binding " << c.binding
                                      << " duplex " << c.duplex << ", " << c.pages << " pages");
    const api::Imposition imposition =
        testing::MakeImposition(c.nup, page, c.binding, c.mode, c.duplex);

    const api::ImpositionInfo entry = definitions::GetInfo(c.nup, "").value();
    // The ordering comes from the entry, the mode parsed from the imposition, and the page count;
    // on failure its error text goes into the assertion message.
    const auto ordered =
        ordering::GetOrdering(entry, api::ModeOf(imposition.impositionMode), imposition, c.pages);
    ASSERT_TRUE(ordered.has_value()) << ordered.error().text();
    // The side goes to the engine in points, converted from the millimetre size that ImposedSize
    // gives.
    const vexlor::Dim side = utils::ToPoints(ImposedSize(imposition, entry));
    const booklet::Grid grid = EngineGrid(entry.grid);
    const std::vector<booklet::Slot> slots = EngineSlots(*ordered);

    // One default-constructed page for each page of the case.
    const std::vector<NumberedPage> pages(static_cast<std::size_t>(c.pages));
    auto doc = testing::ReadMemory(std::make_shared<const std::string>(testing::NumberedPdf(pages)),
                                   "numbered");
    ASSERT_TRUE(doc.has_value());
    // ImposePages rewrites doc in place, so its page count afterwards is the imposed one: one page
    // for every nup slots.
    auto done = booklet::ImposePages(*doc, side, grid, slots);
    ASSERT_TRUE(done.has_value()) << done.error().text();
    EXPECT_EQ(doc->PageCount(), static_cast<int>(slots.size() / static_cast<std::size_t>(c.nup)));

    std::string bytes;
    vexlor::StringSink sink(bytes);
    ASSERT_TRUE(doc->Write(sink).has_value());
    // The bytes go to a temporary file because WordsOf reads from a path.
    testing::TempFile file("imposed.pdf", bytes);
    // The cell rectangles come from the same side and grid the engine was given; an empty list is
    // the pass condition.
    EXPECT_EQ(testing::MisplacedNumbers(pages, slots, booklet::RectsForGrid(side, grid),
                                        testing::WordsOf(file.path())),
              std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace imposer

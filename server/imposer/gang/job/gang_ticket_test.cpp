// The gang's job ticket against the layouts' files as drawn: every item's
// pages label their trim's corners, and pdftotext finds where they landed.
#include "server/imposer/gang/job/gang_ticket.hpp"

#include <gtest/gtest.h>


#include "server/imposer/gang/job/gang_job.hpp"
#include "testing/base/job_tickets.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/base/trim_labels.hpp"
#include "testing/base/xjdf_schema.hpp"

namespace imposer::gang {
namespace {

// One run of the ticket test: the duplex axis, whether the cards have a back page, the bleed, and
// the work style the ticket must name.
struct GangCase {
  const char* name;
  const char* duplex;
  bool card_back;  // the cards have a back page
  double bleed;
  const char* work_style;
  api::BackOffset back_offset = {};  // the backs moved by the press's offset
};

// Covers simplex, both turning axes, and a press offset. Only the cards ever have a back.
const GangCase kCases[] = {
    {"fronts only", "none", false, 0, "Simplex"},
    {"backs turned about the long edge, with bleed", "long", true, 2, "WorkAndBack"},
    {"backs turned about the short edge", "short", true, 0, "WorkAndBack"},
    {"backs moved by the press", "long", true, 2, "WorkAndBack", {.x = 0.3, .y = -0.2}},
};

api::GangRequest RequestFor(const GangCase& c, const testing::TempDir& dir) {
  api::GangRequest request{.outputDirBase = dir / "out", .sheetSize = {320, 450}};
  request.ApplyDefaults();
  request.duplex = api::DuplexAxis(c.duplex);
  // Prepress is set only for a bleed. A back offset given alone marks prepress as set by hand, so
  // that the offset is not dropped.
  if (c.bleed > 0) request.prepress = api::Prepress{.bleed = c.bleed};
  if (c.back_offset != api::BackOffset{}) {
    request.prepress.set = true;
    request.prepress.value.backOffset = c.back_offset;
  }
  struct Piece {
    const char* id;
    double width, height;
    int pages;
    std::int64_t quantity;
  };
  // Three items of distinct sizes and quantities. The cards get a second page only when the case
  // asks for one, so the other items put no positions on a back.
  const Piece pieces[] = {{"cards", 85, 55, c.card_back ? 2 : 1, 1000},
                          {"flyer.a6", 105, 148, 1, 300},
                          {"tag_1", 50, 30, 1, 2000}};
  auto& items = request.items.emplace();
  // Each PDF labels its trim's corners, and LabelBoxes later finds those labels in the drawn
  // sheets.
  for (const Piece& piece : pieces)
    items.push_back({.id = piece.id,
                     .filepath = dir.Write(
                         std::string(piece.id) + ".pdf",
                         testing::LabelledPdf(piece.width, piece.height, c.bleed, piece.pages)),
                     .quantity = piece.quantity});
  return request;
}

TEST(GangTicket, DescribesTheLayoutsAsDrawn) {
  for (const GangCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const testing::TempDir dir;
    api::GangRequest request = RequestFor(c, dir);
    auto answer = RunGang(request);
    ASSERT_TRUE(answer) << answer.error().text();
    ASSERT_TRUE(answer->jobTicket.IsSet());
    const std::string& path = answer->jobTicket.value.filepath;
    // The written ticket must pass the XJDF schema with no problems reported.
    EXPECT_EQ(testing::XjdfSchemaProblems(path), "");
    const testing::ReadTicket ticket = testing::ReadJobTicket(path);
    EXPECT_EQ(ticket.types, "Imposition Cutting SheetOptimizing");
    EXPECT_EQ(ticket.gang_elements, (std::map<std::string, std::int64_t>{
                                        {"cards", 1000}, {"flyer.a6", 300}, {"tag_1", 2000}}));

    const auto& layouts = *answer->layouts;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
      const std::string sheet = "L" + std::to_string(i + 1);
      SCOPED_TRACE(sheet);
      EXPECT_EQ(ticket.files.at(sheet), "layout-" + std::to_string(i + 1) + ".pdf");
      // LabelBoxes gives one list of label boxes per page of the layout's file, so its size is the
      // number of sides drawn.
      const std::vector<std::vector<testing::TicketBox>> labels =
          testing::LabelBoxes(layouts[i].sheets.value.filepath);
      // The ticket's sides for this sheet, in the order written: front, then back.
      std::vector<const testing::TicketLayout*> sides;
      for (const testing::TicketLayout& layout : ticket.layouts)
        if (layout.sheet == sheet) sides.push_back(&layout);
      // A simplex file has one page and one side, and a two-sided file has two of each.
      ASSERT_EQ(sides.size(), labels.size());
      for (std::size_t s = 0; s < sides.size(); ++s) {
        EXPECT_EQ(sides[s]->side, s == 0 ? "Front" : "Back");
        EXPECT_EQ(sides[s]->work_style, c.work_style);
        EXPECT_EQ(sides[s]->amount, layouts[i].runLength);
        // Each side's positions must match where the labels landed on the matching page of the
        // file.
        for (const std::string& problem : testing::PositionProblems(*sides[s], labels[s]))
          ADD_FAILURE() << problem;
      }
      // The front holds every placement in the answer's order, its item's id
      // on its position and on its block.
      const auto& placements = *layouts[i].placements;
      const testing::TicketLayout& front = *sides.front();
      const std::vector<testing::TicketBlock>& blocks = ticket.blocks.at(sheet);
      // The front carries every placement, so its positions and the sheet's blocks both match the
      // answer's placements one to one.
      ASSERT_EQ(front.positions.size(), placements.size());
      ASSERT_EQ(blocks.size(), placements.size());
      for (std::size_t p = 0; p < placements.size(); ++p) {
        EXPECT_EQ(front.positions[p].gang_element, placements[p].id);
        EXPECT_EQ(front.positions[p].block, blocks[p].name);
        EXPECT_EQ(blocks[p].description, placements[p].id);
        EXPECT_EQ(testing::BoxText(blocks[p].box), testing::BoxText(front.positions[p].box));
      }
      // The blocks are checked against the front's surface, and the cuts, in their order, against
      // the blocks.
      for (const std::string& problem : testing::BlockLayoutProblems(front.surface, blocks))
        ADD_FAILURE() << problem;
      for (const std::string& problem :
           testing::CutSequenceProblems(front.surface, ticket.cuts.at(sheet), blocks))
        ADD_FAILURE() << problem;
    }

    // Made again, the same bytes.
    const std::string first = testing::ReadFileBytes(path);
    // With overwrite every file is made again, and the ticket must come out byte for byte the same
    // as the first time.
    request.overwrite = true;
    ASSERT_TRUE(RunGang(request));
    EXPECT_EQ(testing::ReadFileBytes(path), first);
  }
}

// A planOnly request with given sizes and no paths reads and writes nothing, so its answer has no
// ticket.
TEST(GangTicket, NoneWhenOnlyPlanned) {
  const testing::TempDir dir;
  api::GangRequest request = RequestFor(kCases[0], dir);
  request.planOnly = true;
  for (api::GangItem& item : *request.items) {
    // planOnly measures items by their given size, so each item gets a size and loses its path.
    item.size = api::Size{50, 30};
    item.filepath = {};
  }
  auto answer = RunGang(request);
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_FALSE(answer->jobTicket.IsSet());
}

}  // namespace
}  // namespace imposer::gang

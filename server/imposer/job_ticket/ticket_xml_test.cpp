#include "server/imposer/job_ticket/ticket_xml.hpp"

#include <gtest/gtest.h>

#include "server/imposer/job_ticket/grid_cuts.hpp"
#include "testing/base/job_tickets.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/base/xjdf_schema.hpp"

namespace imposer::job_ticket {
namespace {

// A grid of blocks on a sheet and how it folds: the blocks' columns and rows.
struct GridCase {
  const char* name;
  vexlor::Rect sheet;
  std::vector<Interval> columns;  // left to right
  std::vector<Interval> rows;     // top to bottom
};

const GridCase kGrids[] = {
    // Blocks edge to edge, the grid filling the sheet: only the inner cuts.
    {"filling", {0, 0, 200, 100}, {{0, 100}, {100, 200}}, {{50, 100}, {0, 50}}},
    // Centred with margins: four outer trims first.
    {"margins", {0, 0, 300, 200}, {{10, 110}, {110, 210}, {210, 290}}, {{120, 190}, {50, 120}}},
    // Bleed between the blocks: two cuts at every gap, its strip waste.
    {"gaps", {0, 0, 400, 300}, {{20, 120}, {126, 226}}, {{200, 280}, {114, 194}, {28, 108}}},
    // One block.
    {"single", {0, 0, 100, 100}, {{5, 95}}, {{5, 95}}},
};

Ticket GridTicket(const GridCase& grid) {
  Ticket ticket{.job_id = "grid", .files = {{.name = "sheets.pdf"}}};
  Cutting cutting{.cuts = GridCuts(grid.sheet, grid.columns, grid.rows)};
  for (const Interval& row : grid.rows)
    for (const Interval& column : grid.columns)
      cutting.blocks.push_back({.name = "B" + std::to_string(cutting.blocks.size() + 1),
                                .box = {column.low, row.low, column.high, row.high}});
  ticket.cutting.push_back(std::move(cutting));
  ticket.sheets.push_back({.name = "S1", .size = grid.sheet.Size(), .sides = {{}}});
  return ticket;
}

TEST(GridCuts, LeaveEveryBlockAndOnlyWaste) {
  const testing::TempDir dir;
  for (const GridCase& grid : kGrids) {
    SCOPED_TRACE(grid.name);
    const std::string path = dir / (std::string(grid.name) + ".xjdf");
    ASSERT_TRUE(WriteTicket(GridTicket(grid), path, utils::Checksum::kNone));
    EXPECT_EQ(testing::XjdfSchemaProblems(path), "");
    const testing::ReadTicket read = testing::ReadJobTicket(path);
    const vexlor::Rect& s = grid.sheet;
    const std::vector<std::string> problems = testing::CutSequenceProblems(
        {s.llx, s.lly, s.urx, s.ury}, read.cuts.at(""), read.blocks.at(""));
    EXPECT_TRUE(problems.empty()) << testing::ReadJobTicket(path).cuts.at("").size()
                                  << " cuts: " << problems.front();
  }
}

TEST(GridCuts, OperatorOrder) {
  // Outer trims, then the grid across from the top, then each strip down
  // from the left; a gap is cut on both sides.
  const std::vector<Cut> cuts =
      GridCuts({0, 0, 100, 100}, {{10, 40}, {46, 76}}, {{50, 90}, {10, 44}});
  const std::vector<std::pair<bool, double>> expected = {
      {true, 10},  {true, 76}, {false, 10}, {false, 90}, {false, 50},
      {false, 44}, {true, 40}, {true, 46},  {true, 40},  {true, 46}};
  ASSERT_EQ(cuts.size(), expected.size());
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    EXPECT_EQ(cuts[i].vertical, expected[i].first) << "cut " << i + 1;
    EXPECT_DOUBLE_EQ(cuts[i].at, expected[i].second) << "cut " << i + 1;
  }
  // The second strip is cut down through itself alone.
  EXPECT_EQ(cuts[8].piece, (vexlor::Rect{10, 10, 76, 44}));
}

TEST(TicketXml, CallersTextsStayValid) {
  // Names from callers: markup characters, quotes, non-ASCII, a control
  // character and a byte that is not UTF-8.
  const std::string name = "a&b <c> \"d\" 'e' \xC3\xA9t\xC3\xA9 \xE6\x97\xA5 \x01 \xFF.pdf";
  Ticket ticket = GridTicket(kGrids[0]);
  ticket.description = name;
  ticket.files = {{.name = name}};
  const testing::TempDir dir;
  const std::string path = dir / "names.xjdf";
  ASSERT_TRUE(WriteTicket(ticket, path, utils::Checksum::kNone));
  EXPECT_EQ(testing::XjdfSchemaProblems(path), "");
  const testing::ReadTicket read = testing::ReadJobTicket(path);
  const std::string kept =
      "a&b <c> \"d\" 'e' \xC3\xA9t\xC3\xA9 \xE6\x97\xA5 \xEF\xBF\xBD \xEF\xBF\xBD.pdf";
  EXPECT_EQ(read.description, kept);
  EXPECT_EQ(read.files.at(""), name);  // a URL of the bytes as they are
}

TEST(TicketXml, TypesAndWorkStyles) {
  struct Case {
    WorkStyle style;
    bool folded, gang;
    const char* work_style;
    const char* types;
  };
  const Case cases[] = {
      {WorkStyle::kSimplex, false, false, "Simplex", "Imposition Cutting"},
      {WorkStyle::kWorkAndBack, true, false, "WorkAndBack", "Imposition Cutting Folding"},
      {WorkStyle::kWorkAndTurn, false, true, "WorkAndTurn", "Imposition Cutting SheetOptimizing"},
      {WorkStyle::kWorkAndTumble, false, false, "WorkAndTumble", "Imposition Cutting"},
  };
  const testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.work_style);
    Ticket ticket = GridTicket(kGrids[1]);
    ticket.sheets[0].work_style = c.style;
    ticket.signatures.push_back({.id = "Sig1", .cols = 2, .rows = 1, .folded = c.folded});
    if (c.gang) ticket.gang_elements.push_back({.id = "card-1", .quantity = 500});
    const std::string path = dir / "styles.xjdf";
    ASSERT_TRUE(WriteTicket(ticket, path, utils::Checksum::kNone));
    EXPECT_EQ(testing::XjdfSchemaProblems(path), "");
    const testing::ReadTicket read = testing::ReadJobTicket(path);
    EXPECT_EQ(read.types, c.types);
    ASSERT_EQ(read.layouts.size(), 1u);
    EXPECT_EQ(read.layouts[0].work_style, c.work_style);
    EXPECT_EQ(read.version, "2.2");
  }
}

}  // namespace
}  // namespace imposer::job_ticket

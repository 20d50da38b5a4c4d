// The job ticket of an imposition against the sheets file it describes: each
// page of the source labels two opposite corners of its trim with words, and
// pdftotext finds where they landed on the sheets, independently of the
// geometry the ticket is made from.
#include "server/imposer/plan_ticket.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "server/api/codec.hpp"
#include "server/imposer/pipeline.hpp"
#include "testing/base/command.hpp"
#include "testing/base/hand_written_pdf.hpp"
#include "testing/base/job_tickets.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/base/trim_labels.hpp"
#include "testing/base/xjdf_schema.hpp"

namespace imposer {
namespace {

using testing::TicketBox;

// One imposition run by the ticket test. `work_style` is the WorkStyle every layout of the ticket
// must carry, and `folded` says whether the ticket's types must include Folding. `back_offset` is
// in millimetres, as the test converts it with MmToPoints.
struct Job {
  const char* name;
  const char* source;  // the source's file name
  const char* mode;
  std::int64_t nup;
  api::Size page;
  api::Size sheet;
  int pages;
  const char* duplex;
  const char* work;  // "" for none given
  double bleed;      // no prepress when 0
  const char* work_style;
  bool folded;
  api::BackOffset back_offset = {};  // the backs moved by the press's offset
  bool colour_bar = false;
};

// The jobs cover booklet, perfect, step-and-repeat and cut-and-stack imposition, each sheet work
// set explicitly and left to default, a source name with XML-special characters and non-ASCII
// bytes, and a back offset with a colour bar. kJobs[0] and kJobs[3] are reused by the other tests.
const Job kJobs[] = {
    {"4-up booklet",
     "book.pdf",
     "booklet",
     4,
     {148, 210},
     {700, 500},
     8,
     "long",
     "",
     0,
     "WorkAndBack",
     true},
    {"8-up perfect",
     "book.pdf",
     "perfect",
     8,
     {148, 210},
     {700, 1000},
     16,
     "short",
     "",
     0,
     "WorkAndBack",
     true},
    {"cards with bleed",
     "cards.pdf",
     "stepAndRepeat",
     21,
     {85, 55},
     {320, 450},
     2,
     "none",
     "",
     3,
     "Simplex",
     false},
    {"cut and stack",
     "records.pdf",
     "cutAndStack",
     8,
     {100, 70},
     {320, 450},
     16,
     "long",
     "",
     2,
     "WorkAndBack",
     false},
    {"work and turn, a caller's name",
     "a&b <c> \"d\" 'e' \xC3\xA9t\xC3\xA9.pdf",
     "stepAndRepeat",
     10,
     {85, 55},
     {320, 450},
     2,
     "long",
     "workAndTurn",
     0,
     "WorkAndTurn",
     false},
    {"work and tumble",
     "records.pdf",
     "cutAndStack",
     12,
     {85, 55},
     {320, 450},
     48,
     "short",
     "workAndTumble",
     0,
     "WorkAndTumble",
     false},
    {"cards tumbled, backs moved, colour bar",
     "cards.pdf",
     "stepAndRepeat",
     10,
     {85, 55},
     {320, 450},
     2,
     "short",
     "",
     3,
     "WorkAndBack",
     false,
     {.x = 0.3, .y = -0.2},
     true},
};

// Writes `job`'s labelled source into `dir` and builds a request that puts its output under
// dir/out. Binding is always side and resize mode usePdfSize, and a job ticket is always asked
// for.
api::ImposeRequest RequestFor(const Job& job, const testing::TempDir& dir) {
  api::ImposeRequest request;
  request.filepath = dir.Write(
      job.source, testing::LabelledPdf(job.page.width, job.page.height, job.bleed, job.pages));
  request.outputDirBase = dir / "out";
  api::Imposition& i = request.imposition;
  i.nup = job.nup;
  i.variantId = "";
  i.pageSize = job.page;
  i.sheetSize = job.sheet;
  i.impositionMode = api::ImpositionMode(job.mode);
  i.binding = api::Binding("side");
  i.duplex = api::DuplexAxis(job.duplex);
  i.resizeMode = "usePdfSize";
  // An empty `work` leaves sheetWork unset, so the default sheet work is tested.
  if (*job.work) i.sheetWork = api::SheetWork(job.work);
  if (job.bleed > 0) i.prepress = api::Prepress{.bleed = job.bleed};
  // Back offset and colour bar edit the prepress that the bleed may already have set, so the last
  // job keeps its bleed, offset and marks together.
  if (job.back_offset != api::BackOffset{}) {
    i.prepress.set = true;
    i.prepress.value.backOffset = job.back_offset;
  }
  if (job.colour_bar) {
    i.prepress.set = true;
    i.prepress.value.marks = api::PrepressMarks{.colourBar = true};
  }
  request.jobTicket = true;
  return request;
}

// For each job, checks that the ticket is written where TicketPathOf says and passes the XJDF
// schema. It also checks that it names the sheets file by file name and the source as its
// description, and that it includes Folding only for folded jobs. Its positions must match where
// pdftotext finds the labels, its blocks and cuts must be consistent, its backs must lie behind
// their blocks, its piles must be as deep as the sheets, and a rerun must give the same bytes.
TEST(PlanTicket, DescribesTheSheetsAsDrawn) {
  for (const Job& job : kJobs) {
    SCOPED_TRACE(job.name);
    // Each job gets a fresh directory, so one job's files never meet the next job's.
    const testing::TempDir dir;
    const api::ImposeRequest request = RequestFor(job, dir);
    auto plan = GeneratePagesAndImpose(request);
    ASSERT_TRUE(plan) << plan.error().text();
    const api::ImposeResult result = ImposeResultOf(*plan);
    ASSERT_TRUE(result.jobTicket.IsSet());
    const std::string& path = result.jobTicket.value.filepath;
    EXPECT_EQ(path, TicketPathOf(*plan));
    EXPECT_EQ(testing::XjdfSchemaProblems(path), "");
    const testing::ReadTicket ticket = testing::ReadJobTicket(path);
    EXPECT_EQ(ticket.files.at(""), std::filesystem::path(plan->sheets.path).filename().string());
    EXPECT_EQ(ticket.description, job.source);
    EXPECT_EQ(ticket.types.find("Folding") != std::string::npos, job.folded) << ticket.types;

    // Each layout is a page of the sheets file, in order, and shows where
    // its trims were drawn.
    const std::vector<std::vector<TicketBox>> labels = testing::LabelBoxes(plan->sheets.path);
    // This is asserted before indexing, so a count mismatch ends the job instead of reading past
    // `labels`.
    ASSERT_EQ(ticket.layouts.size(), labels.size());
    for (std::size_t p = 0; p < labels.size(); ++p) {
      EXPECT_EQ(ticket.layouts[p].work_style, job.work_style);
      for (const std::string& problem : testing::PositionProblems(ticket.layouts[p], labels[p]))
        ADD_FAILURE() << "sheet page " << p + 1 << ": " << problem;
    }

    // The blocks: on the sheet, apart, each the span of the cells cut in
    // it; flat pieces one a cell.
    const std::vector<testing::TicketBlock>& blocks = ticket.blocks.at("");
    // Blocks and cuts are checked against the first layout only, as every sheet is cut alike.
    const testing::TicketLayout& front = ticket.layouts.front();
    const TicketBox sheet = front.surface;
    if (!job.folded) {
      // Flat pieces give one block per cell. Folded jobs group cells into a signature's block, so
      // the count holds only unfolded.
      EXPECT_EQ(blocks.size(), front.positions.size());
    }
    for (const std::string& problem : testing::BlockLayoutProblems(sheet, blocks))
      ADD_FAILURE() << problem;
    // The union of the front cells naming a block must print as the block's box. For example,
    // cells (0,0,100,50) and (100,0,200,50) span (0,0,200,50).
    for (std::size_t a = 0; a < blocks.size(); ++a) {
      std::optional<TicketBox> cells;
      for (const testing::TicketPosition& position : front.positions)
        if (position.block == blocks[a].name)
          cells = cells ? TicketBox{std::min(cells->llx, position.box.llx),
                                    std::min(cells->lly, position.box.lly),
                                    std::max(cells->urx, position.box.urx),
                                    std::max(cells->ury, position.box.ury)}
                        : position.box;
      ASSERT_TRUE(cells) << blocks[a].name << " holds no cell";
      EXPECT_EQ(testing::BoxText(*cells), testing::BoxText(blocks[a].box));
    }
    for (const std::string& problem :
         testing::CutSequenceProblems(sheet, ticket.cuts.at(""), blocks))
      ADD_FAILURE() << problem;

    // A back's cell, less the press's back offset, lies behind the block it
    // names, as the sheet turns.
    const bool long_turn = std::string_view(job.duplex) == "long";
    // The offset is given in millimetres, while the ticket's boxes are in points.
    const double dx = vexlor::MmToPoints(job.back_offset.x);
    const double dy = vexlor::MmToPoints(job.back_offset.y);
    for (const testing::TicketLayout& layout : ticket.layouts)
      for (const testing::TicketPosition& position : layout.positions) {
        if (layout.side != "Back") continue;
        // The back offset is removed before mirroring, so the cell is compared where an unmoved
        // back would put it.
        const TicketBox box{position.box.llx - dx, position.box.lly - dy, position.box.urx - dx,
                            position.box.ury - dy};
        const TicketBox behind =
            long_turn ? TicketBox{sheet.urx - box.urx, box.lly, sheet.urx - box.llx, box.ury}
                      : TicketBox{box.llx, sheet.ury - box.ury, box.urx, sheet.ury - box.lly};
        const auto block = std::ranges::find(blocks, position.block, &testing::TicketBlock::name);
        ASSERT_NE(block, blocks.end()) << layout.sheet << " back names no block";
        EXPECT_TRUE(testing::Inside(behind, block->box))
            << layout.sheet << " " << testing::BoxText(box);
      }

    // Piles: every cell of a cut-and-stack sheet is a pile as deep as the
    // sheets.
    if (api::ModeOf(request.imposition.impositionMode) == api::Mode::kCutAndStack)
      for (const testing::TicketPosition& position : front.positions) {
        EXPECT_TRUE(position.stack_ord.has_value());
        EXPECT_EQ(position.stack_depth,
                  std::ranges::count(ticket.layouts, "Front", &testing::TicketLayout::side));
      }

    // The same request gives the same bytes.
    const std::string first = testing::ReadFileBytes(path);
    // The rerun sets `overwrite`, and the ticket it writes must match the first byte for byte.
    api::ImposeRequest again = request;
    again.overwrite = true;
    ASSERT_TRUE(GeneratePagesAndImpose(again));
    EXPECT_EQ(testing::ReadFileBytes(path), first);
  }
}

// Without the field, the answer has no jobTicket and the folder has no .xjdf file. Asking again
// over the same output must add only the ticket and its checksum, leave the sheets file's bytes
// alone, and change the answer by the ticket path alone.
TEST(PlanTicket, WithoutTheFieldNothingChanges) {
  const testing::TempDir dir;
  api::ImposeRequest request = RequestFor(kJobs[3], dir);
  // Resetting to `{}` leaves the field unset.
  request.jobTicket = {};
  auto plan = GeneratePagesAndImpose(request);
  ASSERT_TRUE(plan) << plan.error().text();
  const std::string without = api::EncodeJson(ImposeResultOf(*plan));
  EXPECT_EQ(without.find("jobTicket"), std::string::npos);
  const std::string folder = std::filesystem::path(plan->sheets.path).parent_path();
  // The names are sorted so that listings taken at different times compare alike.
  const auto files = [&folder] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
  };
  const std::vector<std::string> before = files();
  EXPECT_TRUE(std::ranges::none_of(
      before, [](const std::string& name) { return name.find(".xjdf") != std::string::npos; }));
  const std::string sheets = testing::ReadFileBytes(plan->sheets.path);

  // Asked for on the files made before: the ticket is added, the rest found
  // as it is, and the answer gains only its path.
  request.jobTicket = true;
  auto with = GeneratePagesAndImpose(request);
  ASSERT_TRUE(with) << with.error().text();
  api::ImposeResult answer = ImposeResultOf(*with);
  EXPECT_EQ(answer.jobTicket.value.filepath, TicketPathOf(*with));
  EXPECT_TRUE(std::filesystem::exists(TicketPathOf(*with)));
  // With the ticket cleared, the answer must encode exactly as before.
  answer.jobTicket = {};
  EXPECT_EQ(api::EncodeJson(answer), without);
  EXPECT_EQ(testing::ReadFileBytes(with->sheets.path), sheets);
  EXPECT_EQ(files().size(), before.size() + 2);  // the ticket and its checksum
}

// For each case, Export must write a ticket beside the copy only when asked. The ticket is named
// after the copy with .xjdf in place of .pdf, or added when the copy has no extension, and it
// names the copy in its files.
TEST(PlanTicket, ExportWritesOneBesideTheCopyNamingIt) {
  struct Case {
    bool ticket;
    const char* copy;
    const char* ticket_name;  // "" for none
  };
  const Case cases[] = {
      {true, "proof.pdf", "proof.xjdf"},
      {true, "proof", "proof.xjdf"},
      {true, "a&b <c> \"d\" 'e' \xC3\xA9t\xC3\xA9.pdf", "a&b <c> \"d\" 'e' \xC3\xA9t\xC3\xA9.xjdf"},
      {false, "proof.pdf", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy);
    const testing::TempDir dir;
    api::ExportRequest request{.imposeRequest = RequestFor(kJobs[0], dir),
                               .filepathOutput = dir / c.copy};
    request.imposeRequest.jobTicket = c.ticket;
    ASSERT_TRUE(Export(request));
    std::vector<std::string> tickets;
    // Only .xjdf files are gathered, since the directory also holds the source and the output
    // folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().extension() == ".xjdf") tickets.push_back(entry.path().filename());
    // An empty `ticket_name` means no ticket may be written.
    if (!*c.ticket_name) {
      EXPECT_TRUE(tickets.empty());
      continue;
    }
    ASSERT_EQ(tickets, std::vector<std::string>{c.ticket_name});
    const std::string path = dir / c.ticket_name;
    EXPECT_EQ(testing::XjdfSchemaProblems(path), "");
    EXPECT_EQ(testing::ReadJobTicket(path).files.at(""), c.copy);
  }
}

}  // namespace
}  // namespace imposer

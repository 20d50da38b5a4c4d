// Job tickets through the real server: asked for, Impose answers with the
// ticket beside the sheets file and Export writes one beside the copy; not
// asked for, the answer has no such field and no ticket is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/base/job_tickets.hpp"
#include "testing/base/xjdf_schema.hpp"
#include "testing/http/impose_fixture.hpp"

namespace imposer::imposer_test {
namespace {

namespace fs = std::filesystem;

class JobTicketHttp : public ImposeHttp {
 protected:
  api::ImposeRequest BookRequest(bool ticket) {
    api::ImposeRequest request = Request(ExactSource("book.pdf", {148, 210}), dir_ / "out", 4,
                                         {148, 210}, {450, 640}, "side", "booklet", "long");
    if (ticket) request.jobTicket = true;
    return request;
  }

  std::size_t TicketsIn(const std::string& folder) const {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      count += entry.path().extension() == ".xjdf" ? 1 : 0;
    return count;
  }
};

TEST_F(JobTicketHttp, WrittenAndAnsweredOnlyWhenAskedFor) {
  const HttpReply without = Impose(BookRequest(false));
  ASSERT_EQ(without.status, 200) << without.body;
  EXPECT_EQ(without.body.find("jobTicket"), std::string::npos);
  EXPECT_EQ(TicketsIn(dir_.path()), 0u);

  const api::ImposeResult with = Imposed(BookRequest(true));
  ASSERT_TRUE(with.jobTicket.IsSet());
  const std::string& ticket = with.jobTicket.value.filepath;
  EXPECT_EQ(fs::path(ticket).replace_extension(".pdf").string(), with.sheets.filepath);
  EXPECT_EQ(testing::XjdfSchemaProblems(ticket), "");
  EXPECT_EQ(testing::ReadJobTicket(ticket).files.at(""),
            fs::path(with.sheets.filepath).filename().string());
  EXPECT_EQ(TicketsIn(dir_.path()), 1u);
}

TEST_F(JobTicketHttp, ExportWritesOneBesideTheCopy) {
  const std::string copy = dir_ / "proof.pdf";
  const HttpReply reply = Export(BookRequest(true), copy);
  ASSERT_EQ(reply.status, 200) << reply.body;
  const std::string ticket = dir_ / "proof.xjdf";
  EXPECT_EQ(testing::XjdfSchemaProblems(ticket), "");
  EXPECT_EQ(testing::ReadJobTicket(ticket).files.at(""), "proof.pdf");
}

}  // namespace
}  // namespace imposer::imposer_test

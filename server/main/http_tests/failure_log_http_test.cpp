// Failed answers leave one line each on the service's standard error, with
// the failure's whole chain, whether the failure happened in a PDF worker or
// in the serving process; other answers leave none.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "server/api/codec.hpp"
#include "server/api/records.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/http/http_client.hpp"
#include "testing/http/impose_request.hpp"
#include "testing/http/imposer_process.hpp"

namespace imposer::imposer_test {
namespace {

// Imposes `source` 4-up, with `overlay_svg` as an overlay unless it is empty.
std::string ImposeBody(const std::string& source, const std::string& out_dir,
                       const std::string& overlay_svg = "") {
  api::ImposeRequest request = ImposeRequestOf(source, out_dir, {.resize = "fitMaxPageSize"});
  request.overwrite = true;
  api::Imposition& i = request.imposition;
  if (!overlay_svg.empty()) {
    api::Overlay overlay;
    overlay.kind.value = "centerMarks";
    overlay.svg = overlay_svg;
    i.overlays = std::vector<api::Overlay>{overlay};
  }
  return api::EncodeJson(request);
}

std::string NumberedBody(const std::string& out_dir) {
  return fmt::format(
      R"({{"outputDirBase":{},"numberedPages":{{"pages":4,"size":{{"width":148,"height":210}}}}}})",
      api::EncodeJson(out_dir));
}

class FailureLog : public ::testing::Test {
 protected:
  // Jobs have a second: the one that must run out of time does so at once.
  FailureLog() : server_(ImposerProcess::Start({"-pdf-workers", "1", "-pdf-wall-seconds", "1"})) {}

  // What the service logs while answering `body` on `path`.
  std::string LoggedWhile(std::string_view path, const std::string& body, HttpReply& reply) {
    const std::size_t before = server_.StderrText().size();
    reply = Post(server_.port(), path, body);
    return server_.StderrText().substr(before);
  }

  ImposerProcess server_;
  testing::TempDir dir_;
};

TEST_F(FailureLog, Every500LeavesOneLineWithTheOperationTimeAndChain) {
  HttpReply numbered;
  ASSERT_EQ(LoggedWhile("/generate-numbered", NumberedBody(dir_.path()), numbered), "");
  ASSERT_EQ(numbered.status, 200) << numbered.body;
  const std::string source = api::DecodeJson<api::PdfInfo>(numbered.body)->filepath;
  const std::string not_a_folder = dir_ / "file";
  std::ofstream(not_a_folder) << "x";

  struct Case {
    std::string_view path;
    std::string body;
    std::string_view operation;
  };
  const Case cases[] = {
      // The service's own failure, in the worker.
      {"/generate-numbered", NumberedBody(not_a_folder), "GenerateNumbered"},
      // A renderer's failure behind the client's text.
      {"/impose", ImposeBody(source, dir_ / "out", "<svg"), "Impose"},
      // A worker that runs out of time: the serving process answers for it.
      {"/impose", ImposeBody(source, dir_ / "out", std::string(kSlowOverlaySvg)), "Impose"},
  };
  const std::regex line(R"(operation (\w+): 500 after \d+\.\d{3} s: (.*)\n)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    HttpReply reply;
    const std::string logged = LoggedWhile(c.path, c.body, reply);
    ASSERT_EQ(reply.status, 500) << reply.body;
    const std::string message = api::DecodeJson<api::Error>(reply.body)->message;
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(logged, parts, line)) << logged;
    EXPECT_EQ(parts[1].str(), c.operation);
    // The chain begins with what the client is told.
    EXPECT_TRUE(parts[2].str().starts_with(message)) << parts[2] << "\n" << message;
  }
}

TEST_F(FailureLog, OtherAnswersLeaveNoLine) {
  const std::tuple<std::string_view, std::string, int> cases[] = {
      {"/impose", "{", 400},
      {"/impose", R"({"filepath":"a.pdf","nup":4})", 400},
      {"/info-imposition", R"({"nup":4,"variantId":""})", 200},
      {"/impose/", "{}", 404},
  };
  for (const auto& [path, body, status] : cases) {
    HttpReply reply;
    EXPECT_EQ(LoggedWhile(path, body, reply), "") << body;
    EXPECT_EQ(reply.status, status) << body;
  }
}

}  // namespace
}  // namespace imposer::imposer_test

/*
 * Checks the failure-log layer by wrapping a fake inner handler that sets a status and a failure,
 * with a sink that collects lines in a vector instead of standard error. Logged runs one request
 * through WithFailureLog and checks the status it leaves. ExpectLine splits a line with a regex
 * that accepts any elapsed time with three decimals, so only the operation part and the chain are
 * compared. The tests cover what a 500 logs, how an unsendable status turns into a logged 500, and
 * that every other status tried logs nothing.
 */
#include "server/main/service/failure_log.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "base/error.hpp"

namespace imposer::server_main {
namespace {

api::HttpRequest Request(std::string target) {
  api::HttpRequest request;
  request.method = "POST";
  request.target = std::move(target);
  return request;
}

// The lines logged while the inner handler answers `status` with `failure`;
// the status sent is `sent`.
std::vector<std::string> Logged(const api::HttpRequest& request, int status,
                                std::optional<base::Error> failure, int sent) {
  std::vector<std::string> lines;
  api::HttpResponse response;
  // The layer is built and called in one expression; the second argument replaces standard error,
  // so each line it would log lands in `lines`.
  WithFailureLog(
      [&](const api::HttpRequest&, api::HttpResponse& answer) {
        answer.status = status;
        answer.failure = failure;
      },
      [&](std::string_view line) { lines.emplace_back(line); })(request, response);
  // Checked inside the helper so every case also confirms the status the layer leaves, which is
  // 500 for an unsendable one.
  EXPECT_EQ(response.status, sent);
  return lines;
}

std::vector<std::string> Logged(const api::HttpRequest& request, int status,
                                std::optional<base::Error> failure) {
  // A sendable status passes through unchanged, so the status expected out is the one set.
  return Logged(request, status, std::move(failure), status);
}

// "<who>: 500 after <t> s: <chain>" split into who and chain.
void ExpectLine(const std::string& line, const std::string& who, const std::string& chain) {
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(line, parts, std::regex(R"((.*): 500 after \d+\.\d{3} s: (.*))")))
      << line;
  EXPECT_EQ(parts[1].str(), who);
  EXPECT_EQ(parts[2].str(), chain);
}

TEST(FailureLogLayer, A500IsLoggedWithTheOperationTheTimeAndTheWholeChain) {
  const base::Error hidden =
      base::Error::WithCause("could not create overlay pdf #0", base::Error("svg: parse failed"));
  struct Case {
    std::string target;
    std::optional<base::Error> failure;
    std::string expected;  // the line after "<who>: 500 after <t> s: "
    std::string who;
  };
  // The escaped target with a query still names PdfInfo; /docs routes to no operation, so the
  // method and target name it; line breaks come out as backslash escapes; with no failure recorded
  // the fixed text stands in the chain.
  const Case cases[] = {
      {"/impose", hidden, "could not create overlay pdf #0 (cause: svg: parse failed)",
       "operation Impose"},
      {"/%69nfo?x=1", base::Error("read a.pdf: no"), "read a.pdf: no", "operation PdfInfo"},
      // Not an operation: the request line names it.
      {"/docs", base::Error("boom"), "boom", "POST /docs"},
      {"/impose", base::Error("line one\nline two\r"), "line one\\nline two\\r",
       "operation Impose"},
      {"/impose", std::nullopt, "no error recorded", "operation Impose"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Logged(Request(c.target), 500, c.failure);
    ASSERT_EQ(lines.size(), 1u) << c.target;
    ExpectLine(lines[0], c.who, c.expected);
  }
}

TEST(FailureLogLayer, AStatusThatCannotBeSentBecomesALogged500) {
  struct Case {
    int status;
    std::optional<base::Error> failure;
    std::string expected;
  };
  // A failure already recorded becomes the cause under the unsendable error, which is why the last
  // chain ends in ": boom".
  const Case cases[] = {
      {0, std::nullopt, "status 0 cannot be sent"},
      {99, std::nullopt, "status 99 cannot be sent"},
      {1000, base::Error("boom"), "status 1000 cannot be sent: boom"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Logged(Request("/impose"), c.status, c.failure, 500);
    ASSERT_EQ(lines.size(), 1u) << c.status;
    ExpectLine(lines[0], "operation Impose", c.expected);
  }
  // 100 and 999 are the edges the layer still sends, so they stay as they are and leave no line.
  for (int status : {100, 999})
    EXPECT_TRUE(Logged(Request("/impose"), status, std::nullopt).empty()) << status;
}

TEST(FailureLogLayer, OtherStatusesAreNotLogged) {
  // 501 and 503 are not logged either, even with a failure recorded: only a status of exactly 500
  // leaves a line.
  for (int status : {200, 204, 400, 403, 404, 413, 501, 503})
    EXPECT_TRUE(Logged(Request("/impose"), status, base::Error("refused")).empty()) << status;
}

}  // namespace
}  // namespace imposer::server_main

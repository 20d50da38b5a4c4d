/*
 * Tests WithFailureLog, which wraps an inner handler and a line sink. A 500 yields exactly one
 * line, and the status passes through unchanged. The line names the operation, or the method and
 * target when the request is no operation, then the elapsed seconds to three decimals, then the
 * error chain. Any other status logs nothing.
 */
#include "server/main/failure_log.hpp"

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

// The lines logged while the inner handler answers `status` with `failure`.
std::vector<std::string> Logged(const api::HttpRequest& request, int status,
                                std::optional<base::Error> failure) {
  std::vector<std::string> lines;
  api::HttpResponse response;
  // The wrapped handler is built and called at once. The sink collects each line it is given.
  WithFailureLog(
      [&](const api::HttpRequest&, api::HttpResponse& answer) {
        answer.status = status;
        answer.failure = failure;
      },
      [&](std::string_view line) { lines.emplace_back(line); })(request, response);
  // The layer only logs: the inner handler's status reaches the response unchanged.
  EXPECT_EQ(response.status, status);
  return lines;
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
  // The cases cover a cause chain, a percent-encoded target with a query, a path that is no
  // operation, newline and carriage return written as escapes so the entry stays one line, and a
  // 500 with no error recorded.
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
    std::smatch parts;
    // Group 1 is who failed. The time must be digits, a dot and exactly three digits, so its value
    // is not pinned.
    ASSERT_TRUE(
        std::regex_match(lines[0], parts, std::regex(R"((.*): 500 after \d+\.\d{3} s: (.*))")))
        << lines[0];
    EXPECT_EQ(parts[1].str(), c.who);
    EXPECT_EQ(parts[2].str(), c.expected);
  }
}

TEST(FailureLogLayer, OtherStatusesAreNotLogged) {
  // Only 500 is logged; other 5xx statuses such as 501 and 503 are not.
  for (int status : {200, 204, 400, 403, 404, 413, 501, 503})
    EXPECT_TRUE(Logged(Request("/impose"), status, base::Error("refused")).empty()) << status;
}

}  // namespace
}  // namespace imposer::server_main

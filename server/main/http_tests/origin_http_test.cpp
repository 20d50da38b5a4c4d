// Web pages of other origins over the wire: the operations that read or
// write files answer only their own origin, origins given with
// -allow-origin and clients that send no Origin; the operations that only
// compute answer every origin.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "server/api/codec.hpp"
#include "testing/base/temp_dir.hpp"
#include "testing/http/http_client.hpp"
#include "testing/http/imposer_process.hpp"

namespace {

namespace fs = std::filesystem;
using imposer::imposer_test::HeaderList;
using imposer::imposer_test::HttpReply;

constexpr std::string_view kAllowed = "https://tool.example";

class OriginHttp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_.emplace(imposer::imposer_test::ImposerProcess::Start(
        {"-allow-origin", "https://other.example", "--allow-origin=" + std::string(kAllowed)}));
  }
  static void TearDownTestSuite() { server_.reset(); }

  // Host is the Host header value the service counts as its own, and OwnOrigin is the matching
  // http origin.
  static std::string Host() { return fmt::format("127.0.0.1:{}", server_->port()); }
  static std::string OwnOrigin() { return "http://" + Host(); }

  // POST /export-numbered of one sheet side to `path`, with `headers` added.
  static HttpReply ExportNumbered(const std::string& path, HeaderList headers) {
    // Content-Type is appended after the caller's headers, so tests that repeat Origin or Host
    // keep them in the order given.
    headers.emplace_back("Content-Type", "application/json");
    return imposer::imposer_test::Send(
        server_->port(), "POST", "/export-numbered", headers,
        fmt::format(R"({{"filepathOutput":{},"sheetSize":{{"width":210,"height":297}},)"
                    R"("numSheetSides":1,"overlays":[{{"kind":"pageNumbersOverlay",)"
                    R"("svg":"<rect width=\"1\" height=\"1\"/>"}}]}})",
                    imposer::api::EncodeJson(path)));
  }

  static HttpReply Preflight(std::string_view path, const std::string& origin,
                             const std::string& host = "127.0.0.1") {
    return imposer::imposer_test::Send(server_->port(), "OPTIONS", path,
                                       {{"Host", host},
                                        {"Origin", origin},
                                        {"Access-Control-Request-Method", "POST"},
                                        {"Access-Control-Request-Headers", "content-type"}});
  }

  static std::optional<imposer::imposer_test::ImposerProcess> server_;
  imposer::testing::TempDir dir_;
};
std::optional<imposer::imposer_test::ImposerProcess> OriginHttp::server_;

// The reply is 403 with a JSON error and no CORS header, and no file is made: the refusal comes
// before the operation runs.
TEST_F(OriginHttp, APageOfAnotherOriginCannotMakeTheServiceWriteAFile) {
  const std::string out = dir_ / "out.pdf";
  const HttpReply reply = ExportNumbered(out, {{"Origin", "https://evil.example"}});
  EXPECT_EQ(reply.status, 403);
  EXPECT_EQ(reply.Header("Content-Type"), "application/json");
  EXPECT_EQ(reply.body,
            R"({"error_message":"operation ExportNumbered: origin \"https://evil.example\" may )"
            R"(not read or write files; allow it with -allow-origin"})");
  EXPECT_FALSE(reply.HasHeader("Access-Control-Allow-Origin"));
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(OriginHttp, ItsPreflightIsRefusedWithoutAnAllowedOrigin) {
  // The list covers every file-touching path, plus a percent-encoded spelling of one with a query
  // added. The refusal must hold for the path as decoded and with the query dropped.
  for (std::string_view path :
       {"/impose", "/export", "/export-numbered", "/generate-numbered", "/info", "/imp%6Fse?x=1"}) {
    const HttpReply reply = Preflight(path, "https://evil.example");
    EXPECT_EQ(reply.status, 403) << path;
    EXPECT_FALSE(reply.HasHeader("Access-Control-Allow-Origin")) << path;
    EXPECT_NE(reply.body.find("may not read or write files"), std::string::npos) << path;
  }
}

TEST_F(OriginHttp, TheServicesOwnOriginAndAllowedOnesWriteAndAreNamedInTheAnswer) {
  // Each origin is sent with the Host it goes with: the service's own address, both by IP and by
  // localhost, and the two origins allowed at start-up.
  const std::pair<std::string, std::string> callers[] = {
      {OwnOrigin(), Host()},
      {fmt::format("http://localhost:{}", server_->port()),
       fmt::format("localhost:{}", server_->port())},
      {std::string(kAllowed), Host()},
      {"https://other.example", Host()},
  };
  for (const auto& [origin, host] : callers) {
    const std::string out = dir_ / "out.pdf";
    fs::remove(out);
    const HttpReply reply = ExportNumbered(out, {{"Host", host}, {"Origin", origin}});
    EXPECT_EQ(reply.status, 200) << origin << " " << reply.body;
    // On success the reply names the caller's exact origin, not "*".
    EXPECT_EQ(reply.Header("Access-Control-Allow-Origin"), origin);
    EXPECT_TRUE(fs::exists(out)) << origin;

    const HttpReply preflight = Preflight("/export-numbered", origin, host);
    // The preflight for the same origin and host is accepted with 204 and names that origin.
    EXPECT_EQ(preflight.status, 204) << origin;
    EXPECT_EQ(preflight.Header("Access-Control-Allow-Origin"), origin);
  }
}

TEST_F(OriginHttp, AnotherSitesNameForThisMachineIsNotItsOwnOrigin) {
  // A page of http://evil.example:<port>, its name pointed at 127.0.0.1.
  const std::string out = dir_ / "out.pdf";
  // Origin and Host agree with each other, but the name is not one the service counts as its own,
  // so the request gets 403.
  const std::string host = fmt::format("evil.example:{}", server_->port());
  const HttpReply reply = ExportNumbered(out, {{"Host", host}, {"Origin", "http://" + host}});
  EXPECT_EQ(reply.status, 403);
  EXPECT_FALSE(fs::exists(out));
}

// Judged by one value and read by another, two Origins (or Hosts) could let
// a page through as the service's own: such requests are refused whole.
TEST_F(OriginHttp, ARequestWithTwoOriginsOrTwoHostsIsRefused) {
  // `header` is the header name the error message must report.
  struct Case {
    const char* name;
    HeaderList headers;
    const char* header;
  };
  const Case cases[] = {
      {"own origin, then another",
       {{"Origin", OwnOrigin()}, {"Origin", "http://evil.example"}},
       "Origin"},
      {"another origin, then its own",
       {{"Origin", "http://evil.example"}, {"Origin", OwnOrigin()}},
       "Origin"},
      {"the same origin twice", {{"Origin", OwnOrigin()}, {"Origin", OwnOrigin()}}, "Origin"},
      {"two hosts", {{"Host", Host()}, {"Host", "evil.example"}, {"Origin", OwnOrigin()}}, "Host"},
      {"two hosts, no origin", {{"Host", Host()}, {"Host", "evil.example"}}, "Host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir_ / "out.pdf";
    const HttpReply reply = ExportNumbered(out, c.headers);
    // A repeated header gives 400 before the origin rule is applied, even when both values are the
    // service's own origin.
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.Header("Content-Type"), "application/json");
    EXPECT_EQ(reply.body,
              fmt::format(R"({{"error_message":"more than one {} header"}})", c.header));
    EXPECT_FALSE(reply.HasHeader("Access-Control-Allow-Origin"));
    EXPECT_FALSE(fs::exists(out));

    // Operations that only compute, and preflights, are refused alike.
    HeaderList compute = c.headers;
    compute.emplace_back("Content-Type", "application/json");
    // The same repeated headers on a compute-only operation, and on a preflight, also get 400.
    EXPECT_EQ(imposer::imposer_test::Send(server_->port(), "POST", "/info-imposition", compute,
                                          R"({"nup":2,"variantId":""})")
                  .status,
              400);
    HeaderList preflight = c.headers;
    preflight.emplace_back("Access-Control-Request-Method", "POST");
    EXPECT_EQ(imposer::imposer_test::Send(server_->port(), "OPTIONS", "/export-numbered", preflight)
                  .status,
              400);
  }
}

TEST_F(OriginHttp, ClientsWithoutAnOriginAreUnaffected) {
  const std::string out = dir_ / "out.pdf";
  // With no Origin header the write succeeds and no CORS header is added.
  const HttpReply reply = ExportNumbered(out, {});
  EXPECT_EQ(reply.status, 200) << reply.body;
  EXPECT_FALSE(reply.HasHeader("Access-Control-Allow-Origin"));
  EXPECT_TRUE(fs::exists(out));
}

TEST_F(OriginHttp, OperationsThatOnlyComputeAnswerEveryOrigin) {
  const HttpReply reply = imposer::imposer_test::Send(
      server_->port(), "POST", "/info-imposition",
      {{"Origin", "https://evil.example"}, {"Content-Type", "application/json"}},
      R"({"nup":2,"variantId":""})");
  EXPECT_EQ(reply.status, 200);
  // The compute operation answers with "*" for any origin, and its preflight is accepted with 204.
  EXPECT_EQ(reply.Header("Access-Control-Allow-Origin"), "*");

  const HttpReply preflight = Preflight("/page-ordering", "https://evil.example");
  EXPECT_EQ(preflight.status, 204);
  EXPECT_EQ(preflight.Header("Access-Control-Allow-Origin"), "*");
}

}  // namespace

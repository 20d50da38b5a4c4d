// The HTTP stack of the running executable: CORS, routing and framing over
// the wire, keep-alive and the body limit.
#include <optional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "testing/http/http_client.hpp"
#include "testing/http/imposer_process.hpp"

namespace {

using imposer::imposer_test::HeaderList;
using imposer::imposer_test::HttpReply;

// One server process is shared by every test of the suite. SetUpTestSuite starts it into the
// optional and TearDownTestSuite resets the optional, so a test must not count on a fresh server
// or on what another test left behind.
class Http : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_.emplace(imposer::imposer_test::ImposerProcess::Start()); }
  static void TearDownTestSuite() { server_.reset(); }

  // Sends one request to the shared server. It dereferences server_, so it works only between
  // SetUpTestSuite and TearDownTestSuite.
  static HttpReply Send(std::string_view method, std::string_view target, const HeaderList& headers,
                        std::string_view body = {}) {
    return imposer::imposer_test::Send(server_->port(), method, target, headers, body);
  }

  static std::optional<imposer::imposer_test::ImposerProcess> server_;
};
std::optional<imposer::imposer_test::ImposerProcess> Http::server_;

// Every preflight answer, allowed or refused, is expected to carry this Vary value.
constexpr std::string_view kPreflightVary =
    "Origin, Access-Control-Request-Method, Access-Control-Request-Headers";
constexpr std::string_view kInfoImposition = R"({"nup":2,"variantId":""})";

TEST_F(Http, AnAllowedPreflightIsAnsweredByTheCorsLayer) {
  const HttpReply reply = Send("OPTIONS", "/page-ordering",
                               {{"Origin", "https://app.example"},
                                {"Access-Control-Request-Method", "POST"},
                                {"Access-Control-Request-Headers", "content-type"}});
  EXPECT_EQ(reply.status, 204);
  // The whole header list is compared, so an extra header or a change in their order fails the
  // test. The requested header was sent in lower case.
  EXPECT_EQ(reply.headers, (HeaderList{{"Vary", std::string(kPreflightVary)},
                                       {"Access-Control-Allow-Origin", "*"},
                                       {"Access-Control-Allow-Methods", "POST"},
                                       {"Access-Control-Allow-Headers", "content-type"}}));
}

TEST_F(Http, ARefusedPreflightGetsTheVaryHeaderAlone) {
  // Each refused case differs from the allowed preflight in one point: the header is named
  // Content-Type rather than content-type, x-requested-with is added, or the method is PUT. Each
  // must still get 204 with the Vary header alone and no body.
  const HeaderList refused[] = {
      {{"Access-Control-Request-Method", "POST"},
       {"Access-Control-Request-Headers", "Content-Type"}},
      {{"Access-Control-Request-Method", "POST"},
       {"Access-Control-Request-Headers", "x-requested-with,content-type"}},
      {{"Access-Control-Request-Method", "PUT"}},
  };
  for (HeaderList headers : refused) {
    // The loop takes each list by value, so inserting Origin first changes a copy and not the
    // const array.
    headers.emplace(headers.begin(), "Origin", "https://app.example");
    const HttpReply reply = Send("OPTIONS", "/page-ordering", headers);
    EXPECT_EQ(reply.status, 204);
    EXPECT_EQ(reply.headers, (HeaderList{{"Vary", std::string(kPreflightVary)}}));
    EXPECT_EQ(reply.body, "");
  }
}

TEST_F(Http, AComputingOperationAllowsAnyOriginOnSuccessAndErrorAnswersAlike) {
  const HeaderList with_origin{{"Origin", "https://app.example"},
                               {"Content-Type", "application/json"}};
  const HttpReply success = Send("POST", "/info-imposition", with_origin, kInfoImposition);
  EXPECT_EQ(success.status, 200);
  const HttpReply failure = Send("POST", "/page-ordering", with_origin, "{}");
  EXPECT_EQ(failure.status, 400);
  for (const HttpReply& reply : {success, failure}) {
    // Headers returns every value sent under a name. Comparing with a one-element vector therefore
    // also checks that Vary: Origin appears once, on the 200 and the 400 answer alike.
    EXPECT_EQ(reply.Headers("Vary"), std::vector<std::string>{"Origin"});
    EXPECT_EQ(reply.Header("Access-Control-Allow-Origin"), "*");
  }

  // Without an Origin the answer still varies on Origin but grants no origin.
  const HttpReply without_origin =
      imposer::imposer_test::Post(server_->port(), "/info-imposition", kInfoImposition);
  EXPECT_EQ(without_origin.Headers("Vary"), std::vector<std::string>{"Origin"});
  EXPECT_FALSE(without_origin.HasHeader("Access-Control-Allow-Origin"));
}

TEST_F(Http, RoutingAnswersOverTheWire) {
  // The trailing slash makes this path match no route. The 19 in Content-Length is the length of
  // the body: 18 characters of text plus the newline.
  const HttpReply not_found =
      Send("POST", "/impose/", {{"Content-Type", "application/json"}}, "{}");
  EXPECT_EQ(not_found.status, 404);
  EXPECT_EQ(not_found.headers, (HeaderList{{"Vary", "Origin"},
                                           {"Content-Type", "text/plain; charset=utf-8"},
                                           {"X-Content-Type-Options", "nosniff"},
                                           {"Content-Length", "19"}}));
  EXPECT_EQ(not_found.body, "404 page not found\n");

  // GET on a route that takes only POST gets 405, names POST in Allow and has an empty body.
  const HttpReply wrong_method = Send("GET", "/info", {});
  EXPECT_EQ(wrong_method.status, 405);
  EXPECT_EQ(wrong_method.Header("Allow"), "POST");
  EXPECT_EQ(wrong_method.body, "");

  // A bare OPTIONS with no Origin or preflight headers is still answered 204 with the allowed
  // method and header. It has no Allow header, unlike the 405.
  const HttpReply options = Send("OPTIONS", "/info", {});
  EXPECT_EQ(options.status, 204);
  EXPECT_EQ(options.Header("Access-Control-Allow-Methods"), "POST");
  EXPECT_EQ(options.Header("Access-Control-Allow-Headers"), "Content-Type");
  EXPECT_FALSE(options.HasHeader("Allow"));

  // %2D decodes to '-', so the path routes to /info-imposition, and the query string does not
  // prevent the match.
  const HttpReply escaped = Send("POST", "/info%2Dimposition?x=1",
                                 {{"Content-Type", "application/json"}}, kInfoImposition);
  EXPECT_EQ(escaped.status, 200);
  EXPECT_EQ(escaped.Header("Content-Type"), "application/json; charset=utf-8");
}

// Each case fails while decoding the body of /info: a wrong or missing Content-Type, an empty
// body, or a second JSON value after the first. Every answer is application/json and carries the
// message as error_message.
TEST_F(Http, RequestsThatCannotBeReadGetTheErrorHandlersAnswer) {
  struct Case {
    HeaderList headers;
    std::string body;
    int status;
    std::string_view message;
  };
  const Case cases[] = {
      {{{"Content-Type", "text/plain"}},
       R"({"filepath":"a"})",
       415,
       "operation PdfInfo: decode request: unexpected Content-Type: text/plain"},
      {{},
       R"({"filepath":"a"})",
       400,
       "operation PdfInfo: decode request: parse media type: mime: no media type"},
      {{{"Content-Type", "application/json"}},
       "",
       400,
       "operation PdfInfo: decode request: body required"},
      {{{"Content-Type", "application/json"}},
       R"({"filepath":"a"} {})",
       400,
       "operation PdfInfo: decode request: decode application/json: unexpected trailing data"},
  };
  for (const Case& c : cases) {
    const HttpReply reply = Send("POST", "/info", c.headers, c.body);
    EXPECT_EQ(reply.status, c.status) << c.message;
    EXPECT_EQ(reply.Header("Content-Type"), "application/json");
    // Doubled braces are literal braces in fmt, so the third case expects
    // {"error_message":"operation PdfInfo: decode request: body required"}.
    EXPECT_EQ(reply.body, fmt::format(R"({{"error_message":"{}"}})", c.message));
  }
}

// Both requests go over one connection. The second fails with 400 because its filepath is empty,
// yet the connection must stay open after that answer.
TEST_F(Http, KeepAliveServesTwoRequestsOnOneConnection) {
  imposer::imposer_test::HttpConnection connection(server_->port());
  const HeaderList json{{"Content-Type", "application/json"}};
  connection.Send(
      imposer::imposer_test::BuildRequest("POST", "/info-imposition", json, kInfoImposition));
  const HttpReply first = connection.ReadReply();
  connection.Send(imposer::imposer_test::BuildRequest("POST", "/info", json, R"({"filepath":""})"));
  const HttpReply second = connection.ReadReply();
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(second.status, 400);
  EXPECT_FALSE(connection.ClosedByServer(100));
}

TEST_F(Http, ABodyBeyond64MiBIsRefusedBeforeItIsSent) {
  imposer::imposer_test::HttpConnection connection(server_->port());
  // 67108865 is one byte past 64 MiB, which is 67108864. Only the first body byte is sent, so the
  // 413 must come from the announced length alone, and the server then closes the connection.
  connection.Send(
      "POST /info HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
      "Content-Length: 67108865\r\n\r\n{");
  const HttpReply reply = connection.ReadReply();
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(reply.Header("Content-Type"), "application/json");
  EXPECT_EQ(reply.Header("Connection"), "close");
  EXPECT_EQ(
      reply.body,
      R"({"error_message":"operation PdfInfo: decode request: request body larger than 67108864 bytes"})");
  EXPECT_TRUE(connection.ClosedByServer());
}

}  // namespace

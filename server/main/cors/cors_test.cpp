/*
 * Tests WithCors and RequestedHeadersAllowed through a fake inner handler that records whether it
 * was reached. Request builds a request, and Serve wraps Inner in a fresh layer. That layer's
 * policy adds one configured origin, and its refusal handler answers 403 with the error text as
 * body. Most tests compare the exact ordered header entries, so they pin the order in which the
 * layer and the inner handler add headers.
 */
#include "server/main/cors/cors.hpp"

#include <gtest/gtest.h>

namespace imposer::server_main {
namespace {

using Entries = std::vector<api::HttpHeaders::Entry>;

// Records whether the request got through; answers like the router's 404,
// or its 405 where the path takes `allowed` methods.
struct Inner {
  // Stays 0 when the layer answers a request itself, as for preflights and refused origins. Tests
  // that reuse one Inner across cases expect the total.
  int calls = 0;
  // When empty, the handler answers 404. Otherwise it answers 405 naming these methods, where the
  // layer looks for them.
  std::string allowed;
  // The handler captures this, so the Inner must outlive every call; each test keeps it on the
  // stack for its whole length.
  HttpHandler AsHandler() {
    return [this](const api::HttpRequest&, api::HttpResponse& response) {
      ++calls;
      if (!allowed.empty()) {
        // For an OPTIONS request that is no preflight, the layer reads this Allow value, removes
        // it and republishes it as Access-Control-Allow-Methods.
        response.headers.Set("Allow", allowed);
        response.status = 405;
        return;
      }
      // These run after the layer has added its own headers, so Content-Type always ends the
      // expected entries.
      response.headers.Set("Content-Type", "text/plain; charset=utf-8");
      response.status = 404;
      response.body = "404 page not found\n";
    };
  }
};

// An operation that only computes, unless another target is given.
api::HttpRequest Request(std::string method, Entries headers,
                         std::string target = "/page-ordering") {
  api::HttpRequest request;
  request.method = std::move(method);
  request.target = std::move(target);
  for (const auto& [name, value] : headers) request.headers.Add(name, value);
  return request;
}

// Refusals answered as the API's error handler would, with the error's text as the body.
api::HttpResponse Serve(Inner& inner, const api::HttpRequest& request) {
  api::HttpResponse response;
  WithCors(inner.AsHandler(), OriginPolicy({"https://tool.example"}),
           [](const api::HttpRequest&, api::HttpResponse& refused, const base::Error& err) {
             refused.status = 403;
             refused.body = err.text();
           })(request, response);
  return response;
}

// Spelled out here because the layer's own constant is internal to it. Preflight answers, answered
// or refused, carry this value, while actual requests carry only Origin.
constexpr std::string_view kPreflightVary =
    "Origin, Access-Control-Request-Method, Access-Control-Request-Headers";

TEST(Cors, AnAllowedPreflightIsAnsweredWithTheRequestedMethodAndHeadersAsSent) {
  Inner inner;
  const auto response =
      Serve(inner, Request("OPTIONS", {{"Origin", "https://app.example"},
                                       {"Access-Control-Request-Method", "POST"},
                                       {"Access-Control-Request-Headers", "content-type"}}));
  // A preflight is answered by the layer and never reaches the inner handler.
  EXPECT_EQ(inner.calls, 0);
  EXPECT_EQ(response.status, 204);
  EXPECT_EQ(response.body, "");
  // Vary comes first because it is added before any check. The requested method and headers are
  // echoed as sent, not replaced by the full allowed lists.
  EXPECT_EQ(response.headers.entries(),
            (Entries{{"Vary", std::string(kPreflightVary)},
                     {"Access-Control-Allow-Origin", "*"},
                     {"Access-Control-Allow-Methods", "POST"},
                     {"Access-Control-Allow-Headers", "content-type"}}));
}

TEST(Cors, APreflightWithoutRequestedHeadersAllowsTheMethodOnly) {
  Inner inner;
  // An absent header and an empty one both mean no requested headers, so neither case gets
  // Access-Control-Allow-Headers.
  for (Entries extra : {Entries{}, Entries{{"Access-Control-Request-Headers", ""}}}) {
    // The origin "null" is non-empty, so it counts as an Origin and gets the wildcard.
    Entries headers{{"Origin", "null"}, {"Access-Control-Request-Method", "GET"}};
    headers.insert(headers.end(), extra.begin(), extra.end());
    const auto response = Serve(inner, Request("OPTIONS", headers));
    EXPECT_EQ(response.status, 204);
    EXPECT_EQ(response.headers.entries(), (Entries{{"Vary", std::string(kPreflightVary)},
                                                   {"Access-Control-Allow-Origin", "*"},
                                                   {"Access-Control-Allow-Methods", "GET"}}));
  }
  // Inner is shared by both cases, so zero here means neither reached it.
  EXPECT_EQ(inner.calls, 0);
}

TEST(Cors, ARefusedPreflightGets204WithTheVaryHeaderAlone) {
  // Each case fails one check of the preflight answer. The Origin is missing or empty, the method
  // is off the list or not upper case, or a requested header is in capitals, descending or not
  // allowed. The answer is still 204, with Vary alone.
  const Entries refused[] = {
      {{"Access-Control-Request-Method", "POST"}},                  // no Origin
      {{"Origin", ""}, {"Access-Control-Request-Method", "POST"}},  // empty Origin
      {{"Origin", "https://a"}, {"Access-Control-Request-Method", "PUT"}},
      {{"Origin", "https://a"}, {"Access-Control-Request-Method", "post"}},
      {{"Origin", "https://a"},
       {"Access-Control-Request-Method", "POST"},
       {"Access-Control-Request-Headers", "Content-Type"}},
      {{"Origin", "https://a"},
       {"Access-Control-Request-Method", "POST"},
       {"Access-Control-Request-Headers", "x-requested-with,content-type"}},
      {{"Origin", "https://a"},
       {"Access-Control-Request-Method", "POST"},
       {"Access-Control-Request-Headers", "authorization"}},
  };
  // A fresh Inner per case lets each expect zero calls.
  for (const Entries& headers : refused) {
    Inner inner;
    const auto response = Serve(inner, Request("OPTIONS", headers));
    EXPECT_EQ(inner.calls, 0);
    EXPECT_EQ(response.status, 204);
    EXPECT_EQ(response.body, "");
    EXPECT_EQ(response.headers.entries(), (Entries{{"Vary", std::string(kPreflightVary)}}));
  }
}

TEST(Cors, RequestedHeaderListsMustHaveTheFormBrowsersSend) {
  // One space or tab on each side of a name passes, and so does an entry of at most two spaces.
  // Ranks carry across header lines, so separate lines must still ascend. Fifteen commas make 15
  // empty entries, within the limit of 16, and the lone empty string is one empty entry.
  const std::vector<std::string_view> accepted[] = {
      {"content-type"},
      {"accept,content-type,x-requested-with"},
      {"accept, content-type ,\tx-requested-with"},
      {"accept", "content-type"},                   // split over two header lines, still ascending
      {",,content-type,,"},                         // empty entries are skipped
      {"accept,  ,content-type"},                   // an empty entry of two spaces
      {std::string_view(",,,,,,,,,,,,,,,accept")},  // 15 empty entries
      {""},
  };
  // On failure the message shows only the first value.
  for (const auto& values : accepted)
    EXPECT_TRUE(RequestedHeadersAllowed(values)) << values.front();

  // Three spaces make an entry too long to count as empty, and seventeen commas exceed the 16
  // empty entries allowed. A semicolon leaves a single name that is not on the list.
  const std::vector<std::string_view> refused[] = {
      {"Content-Type"},
      {"content-type,accept"},      // descending
      {"accept,accept"},            // repeated
      {"accept", "accept"},         // repeated across header lines
      {"content-type", "accept"},   // descending across header lines
      {"accept,  content-type"},    // two spaces before a name
      {"accept  ,content-type"},    // two spaces after a name
      {"accept,   ,content-type"},  // an empty entry of three spaces
      {"accept;content-type"},
      {"authorization"},
      {std::string_view(",,,,,,,,,,,,,,,,,accept")},  // 17 empty entries
  };
  for (const auto& values : refused)
    EXPECT_FALSE(RequestedHeadersAllowed(values)) << values.front();
}

TEST(Cors, ActualRequestsAlwaysVaryOnOriginAndAllowAnyOriginThatIsSent) {
  struct Case {
    std::string method;
    Entries headers;
    Entries expected;
  };
  // Access-Control-Allow-Origin needs a non-empty Origin and a listed method, compared
  // case-sensitively, so "PUT" and "post" get Vary alone.
  const Case cases[] = {
      {"POST",
       {{"Origin", "https://app.example"}},
       {{"Vary", "Origin"}, {"Access-Control-Allow-Origin", "*"}}},
      {"POST",
       {{"Origin", ""}},
       {{"Vary", "Origin"}}},  // an empty Origin counts as none, as in preflights
      {"POST", {}, {{"Vary", "Origin"}}},
      {"GET",
       {{"Origin", "https://a"}},
       {{"Vary", "Origin"}, {"Access-Control-Allow-Origin", "*"}}},
      {"PUT", {{"Origin", "https://a"}}, {{"Vary", "Origin"}}},
      {"post", {{"Origin", "https://a"}}, {{"Vary", "Origin"}}},
      // OPTIONS without a requested method is no preflight: it goes on to the router.
      {"OPTIONS",
       {{"Origin", "https://a"}},
       {{"Vary", "Origin"}, {"Access-Control-Allow-Origin", "*"}}},
      {"OPTIONS",
       {{"Origin", "https://a"}, {"Access-Control-Request-Method", ""}},
       {{"Vary", "Origin"}, {"Access-Control-Allow-Origin", "*"}}},
  };
  for (const Case& c : cases) {
    Inner inner;
    const auto response = Serve(inner, Request(c.method, c.headers));
    // Every case reaches the inner handler once: none is a preflight, and the default path uses no
    // files. The inner 404 is not 405, so the OPTIONS cases keep it unchanged.
    EXPECT_EQ(inner.calls, 1) << c.method;
    EXPECT_EQ(response.status, 404);
    Entries expected = c.expected;
    // The inner handler adds Content-Type after the layer's headers, so it goes last.
    expected.emplace_back("Content-Type", "text/plain; charset=utf-8");
    EXPECT_EQ(response.headers.entries(), expected) << c.method;
  }
}

// OPTIONS without a requested method, which the router refuses, names the
// methods of the path instead; other refused methods keep their 405.
TEST(Cors, OptionsThatIsNoPreflightGetsTheMethodsOfThePath) {
  struct Case {
    std::string method;
    Entries headers;
    std::string allowed;
    int status;
    Entries expected;
  };
  // The layer turns 405 into 204 only for the method written exactly "OPTIONS". It replaces Allow
  // with Access-Control-Allow-Methods and allows Content-Type as a request header, while GET and
  // "options" keep their 405 and Allow.
  const Case cases[] = {
      {"OPTIONS",
       {},
       "POST",
       204,
       {{"Vary", "Origin"},
        {"Access-Control-Allow-Methods", "POST"},
        {"Access-Control-Allow-Headers", "Content-Type"}}},
      {"OPTIONS",
       {{"Origin", "https://a"}},
       "GET",
       204,
       {{"Vary", "Origin"},
        {"Access-Control-Allow-Origin", "*"},
        {"Access-Control-Allow-Methods", "GET"},
        {"Access-Control-Allow-Headers", "Content-Type"}}},
      {"GET", {}, "POST", 405, {{"Vary", "Origin"}, {"Allow", "POST"}}},
      {"options", {}, "POST", 405, {{"Vary", "Origin"}, {"Allow", "POST"}}},
  };
  for (const Case& c : cases) {
    // Setting allowed makes the inner handler answer 405.
    Inner inner{.allowed = c.allowed};
    const auto response = Serve(inner, Request(c.method, c.headers));
    EXPECT_EQ(inner.calls, 1);
    EXPECT_EQ(response.status, c.status) << c.method;
    EXPECT_EQ(response.headers.entries(), c.expected) << c.method;
    // The inner 405 has no body, and the layer clears the body when it answers 204.
    EXPECT_EQ(response.body, "");
  }
}

TEST(Cors, OperationsThatUseFilesTakeTheirOwnOriginAndAllowedOnesAndNameThem) {
  struct Case {
    std::string target;
    Entries headers;
  };
  const Case allowed[] = {
      {"/impose", {{"Host", "127.0.0.1:9091"}, {"Origin", "http://127.0.0.1:9091"}}},
      {"/info", {{"Host", "localhost:8080"}, {"Origin", "http://localhost:8080"}}},
      {"/export", {{"Host", "LOCALHOST:8080"}, {"Origin", "http://localhost:8080"}}},
      {"/export-numbered", {{"Host", "[::1]:9091"}, {"Origin", "http://[::1]:9091"}}},
      {"/generate-numbered", {{"Host", "192.168.1.5:9091"}, {"Origin", "http://192.168.1.5:9091"}}},
      {"/impose", {{"Host", "127.0.0.1"}, {"Origin", "http://127.0.0.1"}}},
      {"/impose", {{"Host", "evil.example"}, {"Origin", "https://tool.example"}}},
  };
  for (const Case& c : allowed) {
    Inner inner;
    // Origin is the last header in every case, which this line relies on.
    const std::string origin(c.headers.back().second);
    const auto response = Serve(inner, Request("POST", c.headers, c.target));
    EXPECT_EQ(inner.calls, 1) << origin;
    // The allowed origin is named here, not the wildcard that operations which only compute get.
    EXPECT_EQ(response.headers.Get("Access-Control-Allow-Origin"), origin);

    // The same request sent as a preflight must name the same origin in its 204 answer.
    Entries preflight = c.headers;
    preflight.emplace_back("Access-Control-Request-Method", "POST");
    const auto answered = Serve(inner, Request("OPTIONS", preflight, c.target));
    EXPECT_EQ(answered.status, 204) << origin;
    EXPECT_EQ(answered.headers.Get("Access-Control-Allow-Origin"), origin);
  }
}

TEST(Cors, OperationsThatUseFilesRefuseEveryOtherOriginAndPreflightsFromIt) {
  struct Case {
    std::string target;
    Entries headers;
  };
  // Each differs from an allowed case in one respect: another port or scheme, "null", no Host, a
  // DNS name as host even when it starts with an address, or the configured origin with a suffix
  // added.
  const Case refused[] = {
      {"/export-numbered", {{"Host", "127.0.0.1:9091"}, {"Origin", "https://evil.example"}}},
      {"/impose", {{"Host", "127.0.0.1:9091"}, {"Origin", "http://127.0.0.1:9092"}}},
      {"/impose", {{"Host", "127.0.0.1:9091"}, {"Origin", "https://127.0.0.1:9091"}}},
      {"/impose", {{"Host", "127.0.0.1:9091"}, {"Origin", "null"}}},
      {"/impose", {{"Origin", "http://127.0.0.1:9091"}}},  // no Host
      // A DNS name of another site pointed at this machine.
      {"/impose", {{"Host", "evil.example:9091"}, {"Origin", "http://evil.example:9091"}}},
      {"/impose",
       {{"Host", "127.0.0.1.evil.example"}, {"Origin", "http://127.0.0.1.evil.example"}}},
      {"/impose", {{"Host", "127.0.0.1:9091"}, {"Origin", "https://tool.example.evil"}}},
      // Paths that route to an operation using files however they are written.
      {"/imp%6Fse?x=1", {{"Host", "127.0.0.1:9091"}, {"Origin", "https://evil.example"}}},
      {"http://127.0.0.1:9091/info", {{"Host", "127.0.0.1:9091"}, {"Origin", "https://e.example"}}},
  };
  for (const Case& c : refused) {
    const std::string origin(c.headers.back().second);
    // GET is refused too, because the origin check comes before any method check, and a preflight
    // is refused before it can be answered.
    for (std::string method : {"POST", "GET", "OPTIONS"}) {
      Entries headers = c.headers;
      if (method == "OPTIONS") headers.emplace_back("Access-Control-Request-Method", "POST");
      Inner inner;
      const auto response = Serve(inner, Request(method, headers, c.target));
      // The refusal is final: the inner handler is not reached and no Access-Control-Allow-Origin
      // is sent.
      EXPECT_EQ(inner.calls, 0) << origin;
      EXPECT_EQ(response.status, 403) << origin;
      EXPECT_TRUE(response.headers.Values("Access-Control-Allow-Origin").empty()) << origin;
      // Vary is set even on refusal, with the longer preflight value for OPTIONS.
      EXPECT_EQ(response.headers.Get("Vary"),
                method == "OPTIONS" ? kPreflightVary : std::string_view("Origin"));
    }
  }

  Inner inner;
  // The refusal body is the error's text, which names the operation and the quoted origin and
  // points to the flag that allows it.
  const auto response =
      Serve(inner, Request("POST", {{"Origin", "https://evil.example"}}, "/generate-numbered"));
  EXPECT_EQ(response.body,
            "operation GenerateNumbered: origin \"https://evil.example\" may not read or write "
            "files; allow it with -allow-origin");
}

// Without an Origin, the layer skips the origin check altogether. A foreign Host therefore passes,
// and only Vary is added ahead of the inner handler's header.
TEST(Cors, OperationsThatUseFilesServeRequestsWithoutAnOriginAsBefore) {
  Inner inner;
  const auto response = Serve(inner, Request("POST", {{"Host", "evil.example"}}, "/impose"));
  EXPECT_EQ(inner.calls, 1);
  EXPECT_EQ(response.headers.entries(),
            (Entries{{"Vary", "Origin"}, {"Content-Type", "text/plain; charset=utf-8"}}));
}

}  // namespace
}  // namespace imposer::server_main

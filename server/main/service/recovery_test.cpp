/*
 * Tests the recovery layer alone and inside the full handler chain. The first tests throw from a
 * bare inner handler and check the 500 answer, the headers kept and the failure recorded.
 * ThrowingOnce is a Handler that throws on its first PdfInfo call and otherwise forwards to a real
 * Service. With it, the chain test sees a recovered exception, then an ordinary error answer from
 * the same chain.
 */
#include "server/main/service/recovery.hpp"

#include <stdexcept>

#include <gtest/gtest.h>

#include "server/api/frame_errors.hpp"
#include "server/api/server.hpp"
#include "server/main/service/handler_chain.hpp"
#include "server/main/service/service.hpp"

namespace imposer::server_main {
namespace {

using Entries = std::vector<api::HttpHeaders::Entry>;

api::HttpRequest PostRequest() {
  api::HttpRequest request;
  request.method = "POST";
  request.target = "/info";
  request.headers.Add("Origin", "https://a");
  request.headers.Add("Content-Type", "application/json");
  request.body_announced = true;
  request.body = R"({"filepath":"/in/a.pdf"})";
  return request;
}

TEST(Recovery, AnExceptionBecomesA500WithTheMessageEscapedAndOuterHeadersKept) {
  const HttpHandler throwing = [](const api::HttpRequest&, api::HttpResponse& response) {
    response.headers.Set("Content-Type", "text/plain");
    response.headers.Set("X-Partial", "1");
    response.body = "half";
    throw std::runtime_error("index <3> & \"more\"");
  };
  api::HttpResponse response;
  // Vary stands for a header an outer layer set before the inner handler ran; it must survive,
  // while the inner handler's Content-Type, X-Partial and body are dropped.
  response.headers.Add("Vary", "Origin");
  WithRecovery(throwing)(PostRequest(), response);
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.headers.entries(),
            (Entries{{"Vary", "Origin"}, {"Content-Type", "application/json"}}));
  EXPECT_EQ(response.body,
            R"({"error":"There was an internal error: index \u003c3\u003e \u0026 \"more\""})");
}

// The answer gives the text; the failure kept for the log has the whole chain.
TEST(Recovery, ThrownErrorValuesAndTextsGiveTheirText) {
  // Each case gives what is thrown, the text the answer shows and the chain kept in failure; only
  // the error with a cause shows different texts, since the answer leaves the cause out.
  const std::tuple<std::function<void()>, std::string_view, std::string_view> cases[] = {
      {[] { throw base::Error("pdf info: boom"); }, "pdf info: boom", "pdf info: boom"},
      {[] { throw base::Error::WithCause("boom", base::Error("why")); }, "boom",
       "boom (cause: why)"},
      {[] { throw std::string("plain text"); }, "plain text", "plain text"},
      {[] { throw "literal"; }, "literal", "literal"},
      {[] { throw 42; }, "unknown exception", "unknown exception"},
  };
  for (const auto& [raise, message, chain] : cases) {
    api::HttpResponse response;
    WithRecovery([&](const api::HttpRequest&, api::HttpResponse&) { raise(); })(PostRequest(),
                                                                                response);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body,
              "{\"error\":\"There was an internal error: " + std::string(message) + "\"}");
    // A failure is recorded for every kind of throw, even an int, which has no text.
    ASSERT_TRUE(response.failure) << message;
    EXPECT_EQ(base::ChainText(*response.failure), chain);
  }
}

TEST(Recovery, WithoutAnExceptionTheAnswerPassesUnchanged) {
  api::HttpResponse response;
  WithRecovery([](const api::HttpRequest&, api::HttpResponse& r) {
    r.status = 201;
    r.body = "ok";
  })(PostRequest(), response);
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, "ok");
  // Without an exception recovery adds nothing, not even a header.
  EXPECT_TRUE(response.headers.entries().empty());
}

// The Service, except that PdfInfo throws on its first call and fails
// normally after.
class ThrowingOnce : public api::Handler {
 public:
  base::Result<api::PdfInfoBasic> PdfInfo(const api::PdfInfoRequest&) override {
    // The counter makes only the first call throw, so the second request shows the chain still
    // serving.
    if (calls_++ == 0) throw std::out_of_range("vector::_M_range_check");
    return base::Fail(base::Error("open /in/a.pdf: no such file or directory"));
  }
  base::Result<api::ImposeResult> Impose(const api::ImposeRequest& r) override {
    return real_.Impose(r);
  }
  base::Result<void> Export(const api::ExportRequest& r) override { return real_.Export(r); }
  base::Result<void> ExportNumbered(const api::ExportNumberedRequest& r) override {
    return real_.ExportNumbered(r);
  }
  base::Result<api::GangResult> Gang(const api::GangRequest& r) override { return real_.Gang(r); }
  base::Result<api::PdfInfo> GenerateNumbered(const api::PdfNumberedRequest& r) override {
    return real_.GenerateNumbered(r);
  }
  base::Result<api::ImpositionInfo> InfoImposition(const api::InfoImpositionReq& r) override {
    return real_.InfoImposition(r);
  }
  base::Result<api::ImposedPageOrderingInfo> PageOrdering(
      const api::PageOrderingRequest& r) override {
    return real_.PageOrdering(r);
  }
  api::ErrorStatusCode NewError(const base::Error& err) override { return real_.NewError(err); }

 private:
  // Every operation but PdfInfo forwards to this real Service.
  Service real_;
  int calls_ = 0;
};

TEST(HandlerChain, AnExceptionInAnOperationIsRecoveredInsideTheCorsLayerAndTheNextRequestIsServed) {
  ThrowingOnce service;
  const api::Server server(service);
  // No worker pool is given, so PdfInfo runs in this process on the throwing service.
  const HttpHandler chain = ServerWrappers(server, OriginPolicy({"https://a"}));

  api::HttpResponse first;
  chain(PostRequest(), first);
  EXPECT_EQ(first.status, 500);
  // Vary and Access-Control-Allow-Origin come from the CORS layer outside recovery, so they stay
  // on the recovered answer, ahead of recovery's Content-Type.
  EXPECT_EQ(first.headers.entries(), (Entries{{"Vary", "Origin"},
                                              {"Access-Control-Allow-Origin", "https://a"},
                                              {"Content-Type", "application/json"}}));
  EXPECT_EQ(first.body, R"({"error":"There was an internal error: vector::_M_range_check"})");

  api::HttpResponse second;
  chain(PostRequest(), second);
  EXPECT_EQ(second.status, 500);
  // The second call takes the ordinary error path: the server answers with its own code and
  // message body and a Content-Type that names a charset.
  EXPECT_EQ(second.headers.Get("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(second.body, R"({"code":500,"message":"open /in/a.pdf: no such file or directory"})");
}

}  // namespace
}  // namespace imposer::server_main

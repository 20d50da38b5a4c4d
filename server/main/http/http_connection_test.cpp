#include "server/main/http/http_server.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "base/error.hpp"
#include "server/api/frame_errors.hpp"
#include "server/api/server.hpp"
#include "server/main/http/listener.hpp"
#include "server/main/service/service.hpp"
#include "testing/http/http_client.hpp"

namespace imposer::server_main {
namespace {

using imposer_test::BuildRequest;
using imposer_test::HttpConnection;
using imposer_test::HttpReply;
using namespace std::chrono_literals;

// The longest wait for something the test expects to happen soon: waits end
// as soon as it does, so only a failing test waits this long.
constexpr std::chrono::milliseconds kEventWait = 30s;
constexpr int kEventWaitMs = static_cast<int>(kEventWait.count());

// Serves connections on 127.0.0.1 with an HttpServer in this process; the
// test talks HTTP to it over the wire. The default handler answers with a
// summary of the request it saw.
class ConnectionTest : public ::testing::Test {
 protected:
  ConnectionTest() {
    limits_.max_body_bytes = 1000;
    limits_.max_header_bytes = 1024;
    // Time limits a test is not about are long enough never to be reached
    // on a loaded machine; a test of one sets it short.
    limits_.idle_timeout = 60s;
    limits_.head_timeout = 60s;
    limits_.read_timeout = 60s;
    limits_.write_timeout = 60s;
    limits_.linger_timeout = 200ms;
    handler_ = [this](const api::HttpRequest& request, api::HttpResponse& response) {
      ++requests_seen_;
      response.headers.Set("Content-Type", "text/plain");
      response.body = request.method + " " + request.target +
                      " announced=" + (request.body_announced ? "1" : "0") +
                      " body=" + request.body;
      if (request.body_error) {
        response.body += " error=" + request.body_error->text();
        if (base::As<api::BodyTooLargeError>(*request.body_error)) response.status = 413;
      }
    };
  }

  ~ConnectionTest() override {
    client_.reset();
    other_clients_.clear();
    if (server_) {
      server_->Stop();
      serving_.join();
    }
  }

  // Each returns once the server has taken the new connection.
  HttpConnection& Start() {
    StartServer();
    client_.emplace(port_);
    AwaitAccepted();
    return *client_;
  }

  // One more connection to the same server.
  HttpConnection& StartAnother() {
    StartServer();
    other_clients_.emplace_back(port_);
    AwaitAccepted();
    return other_clients_.back();
  }

  void AwaitAccepted() {
    const std::size_t connections = other_clients_.size() + (client_ ? 1 : 0);
    ASSERT_TRUE(Eventually(kEventWait, [&] { return server_->open_connections() >= connections; }));
  }

  // True when every connection has ended within `timeout`.
  bool ServerEnded(std::chrono::milliseconds timeout) {
    return Eventually(timeout, [&] { return server_->open_connections() == 0; });
  }

  // True when `condition` holds within `timeout`.
  template <class Condition>
  static bool Eventually(std::chrono::milliseconds timeout, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  void StartServer() {
    if (server_) return;
    auto listener = Listener::Listen(Ipv4Loopback(), 0);
    ASSERT_TRUE(listener.has_value());
    port_ = listener->port();
    server_.emplace([this](const api::HttpRequest& request,
                           api::HttpResponse& response) { handler_(request, response); },
                    limits_, HttpServerThreads{.io = 2, .pdf = 2});
    serving_ = std::thread([this, listener = std::move(*listener)]() mutable {
      EXPECT_TRUE(server_->Serve(listener).has_value());
    });
  }

  HttpServerLimits limits_;
  HttpHandler handler_;
  std::atomic<int> requests_seen_ = 0;
  std::optional<HttpServer> server_;  // made from the limits at the first connection
  int port_ = 0;
  std::thread serving_;
  std::optional<HttpConnection> client_;
  std::deque<HttpConnection> other_clients_;
};

TEST_F(ConnectionTest, KeepAliveServesSeveralRequestsOnOneConnection) {
  HttpConnection& client = Start();
  client.Send(BuildRequest("POST", "/info?x=1", {}, "{}"));
  const HttpReply first = client.ReadReply();
  client.Send(BuildRequest("GET", "/%69mpose", {}));
  const HttpReply second = client.ReadReply();
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body, "POST /info?x=1 announced=1 body={}");
  EXPECT_EQ(first.Header("Content-Length"), "34");
  EXPECT_FALSE(first.HasHeader("Connection"));
  EXPECT_EQ(second.body, "GET /%69mpose announced=0 body=");
  EXPECT_FALSE(ServerEnded(0ms));
  EXPECT_EQ(requests_seen_, 2);
}

TEST_F(ConnectionTest, PipelinedRequestsAreAnsweredInOrder) {
  HttpConnection& client = Start();
  client.Send(BuildRequest("POST", "/a", {}, "1") + BuildRequest("POST", "/b", {}, "22"));
  EXPECT_EQ(client.ReadReply().body, "POST /a announced=1 body=1");
  EXPECT_EQ(client.ReadReply().body, "POST /b announced=1 body=22");
}

TEST_F(ConnectionTest, TheConnectionEndsWhenTheClientAsksForIt) {
  HttpConnection& client = Start();
  client.Send(BuildRequest("POST", "/a", {{"Connection", "close"}}, "x"));
  const HttpReply reply = client.ReadReply();
  EXPECT_EQ(reply.Header("Connection"), "close");
  EXPECT_TRUE(client.ClosedByServer());
}

TEST_F(ConnectionTest, Http10ClosesUnlessKeepAliveIsAsked) {
  HttpConnection& client = Start();
  client.Send("GET /a HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
  EXPECT_EQ(client.ReadReply().Header("Connection"), "keep-alive");
  client.Send("GET /b HTTP/1.0\r\n\r\n");
  EXPECT_EQ(client.ReadReply().Header("Connection"), "close");
  EXPECT_TRUE(client.ClosedByServer());
}

TEST_F(ConnectionTest, AChunkedBodyIsReadWhole) {
  HttpConnection& client = Start();
  client.Send(
      "POST /info HTTP/1.1\r\nTransfer-Encoding: "
      "chunked\r\n\r\n3\r\n{\"a\r\n2\r\n\"}\r\n0\r\n\r\n");
  EXPECT_EQ(client.ReadReply().body, "POST /info announced=1 body={\"a\"}");
  client.Send("POST /info HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n");
  EXPECT_EQ(client.ReadReply().body, "POST /info announced=1 body=");
}

TEST_F(ConnectionTest, AnAnswerToHeadHasTheLengthButNoBody) {
  HttpConnection& client = Start();
  client.Send(BuildRequest("HEAD", "/x", {}));
  const HttpReply head = client.ReadReply(/*response_to_head=*/true);
  EXPECT_EQ(head.Header("Content-Length"), "25");  // "HEAD /x announced=0 body="
  client.Send(BuildRequest("GET", "/y", {}));
  EXPECT_EQ(client.ReadReply().body,
            "GET /y announced=0 body=");  // nothing of the first body in between
}

TEST_F(ConnectionTest, AnswersWithoutBodyStatusCarryNoLength) {
  handler_ = [](const api::HttpRequest&, api::HttpResponse& response) { response.status = 204; };
  HttpConnection& client = Start();
  client.Send(BuildRequest("OPTIONS", "/info", {}));
  const HttpReply reply = client.ReadReply();
  EXPECT_EQ(reply.status, 204);
  EXPECT_FALSE(reply.HasHeader("Content-Length"));
  EXPECT_FALSE(reply.HasHeader("Transfer-Encoding"));
}

TEST_F(ConnectionTest, ContinueIsSentBeforeABodyThatIsExpected) {
  HttpConnection& client = Start();
  client.Send("POST /info HTTP/1.1\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\n");
  EXPECT_EQ(client.ReadReply().status, 100);
  client.Send("{}");
  EXPECT_EQ(client.ReadReply().body, "POST /info announced=1 body={}");
}

TEST_F(ConnectionTest, AnAnnouncedBodyBeyondTheLimitReachesTheHandlerAsAnErrorWithoutBeingRead) {
  HttpConnection& client = Start();
  client.Send("POST /info HTTP/1.1\r\nContent-Length: 1001\r\nExpect: 100-continue\r\n\r\n");
  const HttpReply reply = client.ReadReply();  // at once: no 100 Continue, no waiting for the body
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(reply.body, "POST /info announced=1 body= error=request body larger than 1000 bytes");
  EXPECT_EQ(reply.Header("Connection"), "close");
  EXPECT_TRUE(client.ClosedByServer());
}

TEST_F(ConnectionTest, AChunkedBodyBeyondTheLimitIsCutShort) {
  HttpConnection& client = Start();
  const std::string chunk(600, 'x');
  client.Send("POST /info HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n258\r\n" + chunk +
              "\r\n258\r\n" + chunk + "\r\n0\r\n\r\n");
  const HttpReply reply = client.ReadReply();
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(reply.body, "POST /info announced=1 body= error=request body larger than 1000 bytes");
  EXPECT_TRUE(client.ClosedByServer());
}

TEST_F(ConnectionTest, ABodyAtTheLimitIsAccepted) {
  HttpConnection& client = Start();
  client.Send(BuildRequest("POST", "/info", {}, std::string(1000, 'y')));
  EXPECT_EQ(client.ReadReply().status, 200);
}

TEST_F(ConnectionTest, AMalformedChunkedBodyReachesTheHandlerAsAReadError) {
  HttpConnection& client = Start();
  client.Send("POST /info HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n");
  const HttpReply reply = client.ReadReply();
  EXPECT_EQ(reply.status, 200);
  EXPECT_NE(reply.body.find("error="), std::string::npos) << reply.body;
  EXPECT_TRUE(client.ClosedByServer());
}

// A chunk line or trailer that never ends must not be buffered without bound:
// the request is refused as unreadable long before the body limit.
class EndlessChunkedPart : public ConnectionTest,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(EndlessChunkedPart, IsRefusedWithoutBeingBuffered) {
  HttpConnection& client = Start();
  client.Send("POST /info HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + GetParam() +
              std::string(100 << 10, 'a'));
  const HttpReply reply = client.ReadReply();
  EXPECT_NE(reply.body.find("error="), std::string::npos) << reply.body;
  EXPECT_EQ(reply.Header("Connection"), "close");
  EXPECT_TRUE(client.ClosedByServer());
}

INSTANTIATE_TEST_SUITE_P(ChunkExtensionAndTrailer, EndlessChunkedPart,
                         ::testing::Values("1;x=", "1\r\nz\r\n0\r\nX-Trailer: "));

// Bodies count against the budget as their bytes arrive. With the budget
// taken by a body being read, another body is cut short when its bytes no
// longer fit, and gets the busy answer through the router's frame; once the
// first is handled, its bytes serve a new request.
class BodyBudgetOverConnections : public ConnectionTest,
                                  public ::testing::WithParamInterface<std::string> {
 protected:
  BodyBudgetOverConnections() {
    limits_.max_body_bytes_in_memory = 1200;
    handler_ = [this](const api::HttpRequest& request, api::HttpResponse& response) {
      router_.ServeHTTP(request, response);
    };
  }

  // An InfoImposition record padded with white space to `size` bytes.
  static std::string InfoImpositionBody(std::size_t size) {
    std::string body = R"({"nup":2,"variantId":""})";
    body.resize(size, ' ');
    return body;
  }

  static std::string AnnounceInfoImposition(std::size_t length) {
    return "POST /info-imposition HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(length) + "\r\n\r\n";
  }

  bool BudgetHolds(std::uint64_t bytes) {
    return Eventually(kEventWait, [&] { return server_->body_bytes_in_memory() == bytes; });
  }

  Service service_;
  api::Server router_{service_};
};

TEST_P(BodyBudgetOverConnections, ABodyBeyondWhatIsFreeGetsTheBusyAnswer) {
  const std::string first_body = InfoImpositionBody(800);
  HttpConnection& first = Start();
  first.Send(AnnounceInfoImposition(800) + first_body.substr(0, 700));
  ASSERT_TRUE(BudgetHolds(700));  // what has arrived, not what was announced

  HttpConnection& second = StartAnother();
  second.Send(GetParam());
  const HttpReply busy = second.ReadReply();
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.Header("Content-Type"), "application/json");
  EXPECT_EQ(busy.Header("Retry-After"), "1");
  EXPECT_EQ(
      busy.body,
      R"({"error_message":"operation InfoImposition: decode request: server busy: request bodies in memory at )"
      R"(their limit of 1200 bytes"})");
  EXPECT_EQ(busy.Header("Connection"), "close");
  EXPECT_TRUE(second.ClosedByServer());

  first.Send(first_body.substr(700));
  EXPECT_EQ(first.ReadReply().status, 200);

  // 1000 bytes fit only when both earlier requests have given theirs back.
  HttpConnection& third = StartAnother();
  third.Send(BuildRequest("POST", "/info-imposition", {{"Content-Type", "application/json"}},
                          InfoImpositionBody(1000)));
  EXPECT_EQ(third.ReadReply().status, 200);
}

INSTANTIATE_TEST_SUITE_P(
    LengthAndChunked, BodyBudgetOverConnections,
    ::testing::Values(BuildRequest("POST", "/info-imposition",
                                   {{"Content-Type", "application/json"}}, std::string(800, ' ')),
                      // The first chunk fits into the 500 bytes free, the second does not.
                      "POST /info-imposition HTTP/1.1\r\nContent-Type: application/json\r\n"
                      "Transfer-Encoding: chunked\r\n\r\n12c\r\n" +
                          std::string(300, ' ') + "\r\n12c\r\n" + std::string(300, ' ') +
                          "\r\n0\r\n\r\n"));

TEST_F(BodyBudgetOverConnections, AnnouncedLengthsHoldNothing) {
  // Each announces nearly the whole budget and sends nothing.
  for (int i = 0; i < 3; ++i) StartAnother().Send(AnnounceInfoImposition(1000));
  for (HttpConnection& announcer : other_clients_) announcer.Send("{");
  ASSERT_TRUE(BudgetHolds(3));

  HttpConnection& client = Start();
  client.Send(BuildRequest("POST", "/info-imposition", {{"Content-Type", "application/json"}},
                           InfoImpositionBody(1000)));
  EXPECT_EQ(client.ReadReply().status, 200);
}

TEST_F(ConnectionTest, HeadersBeyondTheLimitAreRefusedWithoutReachingTheHandler) {
  HttpConnection& client = Start();
  client.Send(BuildRequest("POST", "/info", {{"X-Filler", std::string(2000, 'f')}}, "{}"));
  const HttpReply reply = client.ReadReply();
  EXPECT_EQ(reply.status, 431);
  EXPECT_EQ(reply.body, "431 Request Header Fields Too Large");
  EXPECT_TRUE(client.ClosedByServer());
  EXPECT_EQ(requests_seen_, 0);
}

TEST_F(ConnectionTest, AMalformedRequestIsRefusedWithoutReachingTheHandler) {
  HttpConnection& client = Start();
  client.Send("POST /info HTTP/1.1\r\nContent-Length: 12x\r\n\r\n");
  const HttpReply reply = client.ReadReply();
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(reply.Header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(reply.body, "400 Bad Request");
  EXPECT_TRUE(client.ClosedByServer());
  EXPECT_EQ(requests_seen_, 0);
}

TEST_F(ConnectionTest, AClientThatSendsNothingIsCutOffAtTheHeadLimit) {
  limits_.head_timeout = 150ms;
  HttpConnection& client = Start();
  EXPECT_TRUE(client.ClosedByServer(kEventWaitMs));
  EXPECT_TRUE(ServerEnded(kEventWait));
  EXPECT_EQ(requests_seen_, 0);
}

TEST_F(ConnectionTest, AnIdleKeptAliveConnectionIsClosedAtTheIdleLimit) {
  limits_.idle_timeout = 150ms;
  HttpConnection& client = Start();
  client.Send(BuildRequest("GET", "/a", {}));
  EXPECT_EQ(client.ReadReply().status, 200);
  EXPECT_TRUE(client.ClosedByServer(kEventWaitMs));
  EXPECT_TRUE(ServerEnded(kEventWait));
}

// A request that trickles in is cut off at the limit of the part it is in:
// its head, or the whole request.
struct Trickle {
  std::string name;
  std::chrono::milliseconds HttpServerLimits::*limit;
  std::string sent_at_once;
  std::string trickled;
};

class TricklingClient : public ConnectionTest, public ::testing::WithParamInterface<Trickle> {};

TEST_P(TricklingClient, IsCutOffAtTheLimit) {
  limits_.*GetParam().limit = 300ms;
  Start();
  client_->Send(GetParam().sent_at_once);
  const std::string& request = GetParam().trickled;
  // One byte every 10 ms would take over 5 s; the request must be cut off before its end.
  std::size_t sent = 0;
  for (; sent < request.size() && !ServerEnded(0ms); ++sent) {
    try {
      client_->Send(std::string_view(request).substr(sent, 1));
    } catch (const std::runtime_error&) {
      break;  // the server closed its end between the check and the send
    }
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(ServerEnded(kEventWait));
  EXPECT_LT(sent, request.size());
  EXPECT_EQ(requests_seen_, 0);
}

INSTANTIATE_TEST_SUITE_P(
    HeadAndBody, TricklingClient,
    ::testing::Values(
        Trickle{"Head", &HttpServerLimits::head_timeout, "",
                BuildRequest("POST", "/info", {{"X-Filler", std::string(500, 'f')}}, "{}")},
        Trickle{"Body", &HttpServerLimits::read_timeout,
                "POST /info HTTP/1.1\r\nContent-Length: 800\r\n\r\n", std::string(800, 'b')}),
    [](const ::testing::TestParamInfo<Trickle>& info) { return info.param.name; });

TEST_F(ConnectionTest, AClientThatReadsNothingIsCutOffAtTheWriteLimit) {
  limits_.write_timeout = 150ms;
  handler_ = [](const api::HttpRequest&, api::HttpResponse& response) {
    response.body.assign(32 << 20, 'z');
  };
  HttpConnection& client = Start();
  client.Send(BuildRequest("GET", "/big", {}));
  EXPECT_TRUE(ServerEnded(kEventWait));  // the response never fits into the socket buffers
}

}  // namespace
}  // namespace imposer::server_main

// Clients that try to confuse or starve the running executable: smuggled
// requests, announced bodies that never come, idle and trickling connections.
#include <sys/resource.h>

#include <deque>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "testing/http/http_client.hpp"
#include "testing/http/imposer_process.hpp"

namespace {

using imposer::imposer_test::BuildRequest;
using imposer::imposer_test::HttpConnection;
using imposer::imposer_test::HttpReply;
using imposer::imposer_test::ImposerProcess;

constexpr std::string_view kInfoImposition = R"({"nup":4,"variantId":""})";

std::string InfoImpositionRequest() {
  return BuildRequest("POST", "/info-imposition", {{"Content-Type", "application/json"}},
                      kInfoImposition);
}

// A request whose body the server cannot frame is answered once and the
// connection closed, so the bytes behind it are never read as a request.
TEST(HostileClients, ABodyThatCannotBeFramedEndsTheConnectionAfterOneAnswer) {
  ImposerProcess server = ImposerProcess::Start();
  const std::pair<std::string_view, int> cases[] = {
      {"gzip", 400},          {"identity", 400},      {"xchunked", 400},
      {"chunked, gzip", 400}, {"gzip, chunked", 501},
  };
  for (const auto& [coding, status] : cases) {
    SCOPED_TRACE(coding);
    HttpConnection connection(server.port());
    connection.Send(fmt::format(
        "POST /info-imposition HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
        "Transfer-Encoding: {}\r\n\r\n",
        coding));
    connection.Send(InfoImpositionRequest());
    const HttpReply reply = connection.ReadReply();
    EXPECT_EQ(reply.status, status);
    EXPECT_EQ(reply.Header("Connection"), "close");
    EXPECT_EQ(connection.RestUntilClosed(), "");
  }
}

TEST(HostileClients, AnnouncedBodiesThatNeverComeDoNotHoldTheBodyBudget) {
  ImposerProcess server = ImposerProcess::Start();
  // 32 times 64 MiB is the whole budget of 2 GiB. Each announcer asks for
  // 100 Continue, so its answer shows that the server has taken its headers.
  std::deque<HttpConnection> announcers;
  for (int i = 0; i < 32; ++i)
    announcers.emplace_back(server.port())
        .Send(
            "POST /info-imposition HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
            "Content-Length: 67108864\r\nExpect: 100-continue\r\n\r\n");
  for (HttpConnection& announcer : announcers) ASSERT_EQ(announcer.ReadReply().status, 100);

  const HttpReply reply =
      imposer::imposer_test::Post(server.port(), "/info-imposition", kInfoImposition);
  EXPECT_EQ(reply.status, 200);
}

// Raises this process's soft limit on open files to at least `wanted`.
bool RaiseOpenFileLimit(rlim_t wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= wanted) return true;
  if (limit.rlim_max < wanted) return false;
  limit.rlim_cur = wanted;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

TEST(HostileClients, IdleAndTricklingConnectionsDoNotDelayANormalRequest) {
  constexpr int kIdle = 2000;
  constexpr int kTrickling = 200;
  if (!RaiseOpenFileLimit(kIdle + kTrickling + 100))
    GTEST_SKIP() << "cannot open enough files in this process";
  ImposerProcess server = ImposerProcess::Start();
  std::deque<HttpConnection> idle;
  for (int i = 0; i < kIdle; ++i) idle.emplace_back(server.port());
  std::deque<HttpConnection> trickling;
  for (int i = 0; i < kTrickling; ++i) trickling.emplace_back(server.port());

  // A server that gave each connection a thread, or read them in turn,
  // would answer the normal request only once it had given up on the idle
  // and trickling ones (their header time limit): the answer comes while all
  // of them are still open.
  const std::string head =
      "POST /info-imposition HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
  for (std::size_t round = 0; round < 3; ++round) {
    for (HttpConnection& connection : trickling) connection.Send(head.substr(round, 1));
    HttpConnection normal(server.port());
    normal.Send(InfoImpositionRequest());
    EXPECT_EQ(normal.ReadReply().status, 200);
    int closed = 0;
    for (HttpConnection& connection : idle) closed += connection.ClosedByServer(0) ? 1 : 0;
    for (HttpConnection& connection : trickling) closed += connection.ClosedByServer(0) ? 1 : 0;
    EXPECT_EQ(closed, 0) << "round " << round;
  }
  EXPECT_TRUE(server.Running());
}

}  // namespace

// The imposer executable's command line and listening, run for real.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server/main/cli/command_line.hpp"
#include "testing/http/http_client.hpp"
#include "testing/http/imposer_process.hpp"

namespace {

using imposer::imposer_test::ImposerProcess;
using imposer::imposer_test::RunImposer;

// The usage text the executable should print, built from the same path the tests run it from, so
// that stderr can be compared whole.
std::string Usage() { return imposer::server_main::Usage(imposer::imposer_test::ImposerPath()); }

// The process answers HTTP: an unknown path gets the not-found answer.
void ExpectServing(int port) {
  // Any request the server can route proves it listens. An unknown path is used so that no
  // handler's own work is involved.
  const imposer::imposer_test::HttpReply reply =
      imposer::imposer_test::Send(port, "GET", "/nothing", {});
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.body, "404 page not found\n");
}

// An IPv4 address of one of this machine's interfaces other than loopback.
std::optional<in_addr> NonLoopbackAddress() {
  // The list from getifaddrs is freed before returning. If it can't be read, the answer is
  // nullopt, and the caller then skips its outside check.
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  std::optional<in_addr> found;
  // The loop stops at the first match because `found` is part of the condition.
  for (const ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
    // Entries with no address, and IPv6 or link-layer entries, are skipped.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
    if ((ntohl(address.s_addr) >> 24) != 127) found = address;
  }
  ::freeifaddrs(list);
  // This is nullopt when the machine has only loopback IPv4 addresses.
  return found;
}

// Makes one blocking TCP connect to `host:port` and closes the socket whatever the outcome. The
// result is only whether the connect succeeded.
bool Connects(in_addr host, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr = host;
  // The port is narrowed to 16 bits and put in network byte order.
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// Binds a TCP socket to ::1. The port is left zero, so the kernel picks one. This works only where
// the IPv6 loopback is configured.
bool HasIpv6Loopback() {
  const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

// Each case pairs the arguments with the first line expected on stderr. That line must be followed
// by the usage, and the status must be 2.
TEST(Executable, ABadCommandLineEndsWithStatusTwoAndTheUsage) {
  const std::pair<std::vector<std::string>, std::string_view> cases[] = {
      {{"-port", "abc"}, "invalid value \"abc\" for flag -port: parse error"},
      {{"--port=8o"}, "invalid value \"8o\" for flag -port: parse error"},
      {{"-nope"}, "flag provided but not defined: -nope"},
      {{"-port"}, "flag needs an argument: -port"},
      {{"-listen", "localhost"}, "invalid value \"localhost\" for flag -listen: not an IP address"},
      {{"-allow-origin", "tool.example"},
       "invalid value \"tool.example\" for flag -allow-origin: not an origin "
       "(scheme://host[:port])"},
  };
  // Each case runs a fresh process and waits for it to end.
  for (const auto& [args, message] : cases) {
    const auto run = RunImposer(args);
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_EQ(run.stderr_text, std::string(message) + "\n" + Usage());
  }
}

// All three spellings must print only the usage, and end with status 0 rather than the status 2 of
// a bad command line.
TEST(Executable, HelpEndsWithStatusZeroAndTheUsage) {
  for (std::string flag : {"-h", "-help", "--help"}) {
    const auto run = RunImposer({flag});
    EXPECT_EQ(run.status, 0) << flag;
    EXPECT_EQ(run.stderr_text, Usage()) << flag;
  }
}

// Each form writes the same free port as a different integer literal: hex with 0x, octal with a
// leading 0 or with 0o, binary with 0b, and decimal with a sign and an underscore. Each form is
// given as separate or `=`-joined arguments, with one or two dashes.
TEST(Executable, ThePortIsReadInEveryIntegerLiteralForm) {
  using Form = std::function<std::vector<std::string>(int)>;
  const Form forms[] = {
      [](int p) {
        // Hex uses upper-case digits, so 45123 is written as "0xB043".
        return std::vector<std::string>{"-port", fmt::format("0x{:X}", p)};
      },
      [](int p) { return std::vector<std::string>{fmt::format("-port=0{:o}", p)}; },
      [](int p) {
        return std::vector<std::string>{"--port", fmt::format("0o{:o}", p)};
      },
      [](int p) { return std::vector<std::string>{fmt::format("--port=0b{:b}", p)}; },
      [](int p) {
        // Example: 45123 gives "+45_123". The remainder is zero-padded to three digits, so 45007
        // gives "+45_007", not "+45_7".
        return std::vector<std::string>{"-port", fmt::format("+{}_{:03}", p / 1000, p % 1000)};
      },
      // Parsing stops at the first argument that is not a flag.
      [](int p) {
        // If "-port abc" after "serve" were parsed, the run would end with status 2 instead of
        // serving.
        return std::vector<std::string>{"-port", std::to_string(p), "serve", "-port", "abc"};
      },
  };
  for (const Form& form : forms) {
    // Each form gets its own free port, so no server depends on an earlier one's port being
    // released.
    const int port = imposer::imposer_test::FreePort();
    const std::vector<std::string> args = form(port);
    SCOPED_TRACE(fmt::format("{}", fmt::join(args, " ")));
    ImposerProcess server = ImposerProcess::StartWithArgs(args, port);
    // A reply on `port` shows that the literal was read as that same number.
    ExpectServing(port);
  }
}

// The default port is fixed, so it can't be chosen free like the others.
TEST(Executable, WithoutArgumentsItListensOn9091) {
  // The probe binds the IPv6 wildcard on 9091. If that fails, because the port is taken or there
  // is no IPv6 socket, the test is skipped instead of failing.
  const int probe = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_any;
  address.sin6_port = htons(9091);
  const bool free =
      probe >= 0 && ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // The probe is closed before the server starts, so the server can take the port.
  if (probe >= 0) ::close(probe);
  if (!free) GTEST_SKIP() << "port 9091 is in use on this machine";
  ImposerProcess server = ImposerProcess::StartWithArgs({}, 9091);
  ExpectServing(9091);
}

// The server is started with no listen address. Reaching it over ::1 shows that it listens on IPv6
// as well as IPv4.
TEST(Executable, ListensOnIpv6AsWellAsIpv4) {
  ImposerProcess server = ImposerProcess::Start();
  const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) GTEST_SKIP() << "no IPv6 on this machine";
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  address.sin6_port = htons(static_cast<std::uint16_t>(server.port()));
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // errno is saved before close, which may overwrite it.
  const int error = errno;
  ::close(fd);
  // Only a missing ::1 address skips the test. Any other failed connect fails it.
  if (!connected && error == EADDRNOTAVAIL) GTEST_SKIP() << "no IPv6 loopback on this machine";
  EXPECT_TRUE(connected);
}

// The second run uses the first one's port. It must fail to bind, report that on stderr and end
// with status 1, and the first server must keep serving.
TEST(Executable, ASecondInstanceOnABusyPortEndsWithStatusOneWhileTheFirstServesOn) {
  ImposerProcess first = ImposerProcess::Start();
  const auto second = RunImposer({"-port", std::to_string(first.port())});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.stderr_text,
            fmt::format("listen tcp 127.0.0.1:{}: bind: address already in use\n", first.port()));
  EXPECT_TRUE(first.Running());
  ExpectServing(first.port());
}

// These are read as integers but lie outside 0 to 65535. They fail when listening, with status 1,
// not when the command line is parsed, with status 2.
TEST(Executable, APortOutOfRangeEndsWithStatusOne) {
  for (std::string port : {"70000", "-1", "0x10000"}) {
    const auto run = RunImposer({"-port", port});
    EXPECT_EQ(run.status, 1) << port;
    EXPECT_EQ(run.stderr_text,
              fmt::format("listen tcp: address {}: invalid port\n", std::stoll(port, nullptr, 0)));
  }
}

TEST(Executable, LogsOneLineWithTheAddressesItListensOn) {
  ImposerProcess server = ImposerProcess::Start();
  // Without ::1 on machines without IPv6.
  EXPECT_THAT(
      server.StderrText(),
      ::testing::AnyOf(fmt::format("listening on 127.0.0.1:{0} and [::1]:{0}\n", server.port()),
                       fmt::format("listening on 127.0.0.1:{}\n", server.port())));

  // Only loopback addresses here: tests open nothing to other hosts.
  const std::pair<std::string, std::string> addresses[] = {
      {"127.0.0.2", "127.0.0.2"}, {"::1", "[::1]"}, {"[0:0::1]", "[::1]"}};
  // "[0:0::1]" shows that brackets are accepted and that the address is logged in its shortest
  // form.
  for (const auto& [address, logged] : addresses) {
    // Both IPv6 cases are skipped when ::1 can't be bound.
    if (logged == "[::1]" && !HasIpv6Loopback()) continue;
    ImposerProcess other = ImposerProcess::Start({"-listen", address});
    EXPECT_EQ(other.StderrText(), fmt::format("listening on {}:{}\n", logged, other.port()));
  }
}

TEST(Executable, ListensOnTheLoopbackAddressesAloneUnlessGivenAnAddress) {
  in_addr second_loopback{};
  ::inet_pton(AF_INET, "127.0.0.2", &second_loopback);
  {
    ImposerProcess server = ImposerProcess::Start();
    ExpectServing(server.port());
    EXPECT_FALSE(Connects(second_loopback, server.port()));
    // Not reachable from other hosts through this machine's own addresses.
    if (const std::optional<in_addr> outside = NonLoopbackAddress()) {
      EXPECT_FALSE(Connects(*outside, server.port()));
    }
  }
  ImposerProcess server = ImposerProcess::Start({"-listen", "127.0.0.2"});
  EXPECT_TRUE(Connects(second_loopback, server.port()));
  EXPECT_THROW(imposer::imposer_test::HttpConnection(server.port()), std::runtime_error)
      << "127.0.0.1 is not listened on";
}

TEST(Executable, OnSigtermItAnswersTheRequestInFlightThenEndsWithStatusZero) {
  ImposerProcess server = ImposerProcess::Start();
  imposer::imposer_test::HttpConnection in_flight(server.port());
  // The headers are sent with "Expect: 100-continue" and the body is held back. Once the 100 reply
  // arrives, the request is open on the server when SIGTERM is sent.
  const std::string body = R"({"nup":4,"variantId":""})";
  in_flight.Send(
      "POST /info-imposition HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\nExpect: 100-continue\r\n\r\n");
  ASSERT_EQ(in_flight.ReadReply().status, 100);

  // Terminate returns the exit status, which must be 0. It runs on its own thread so this thread
  // can probe and then send the body while the server shuts down.
  std::thread stopping([&] { EXPECT_EQ(server.Terminate(), 0); });
  // While the request in flight is still to be answered, new connections
  // are refused.
  bool refused = false;
  // Connections are retried every 10 ms, for at most 60 s, until one is refused by throwing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!refused && std::chrono::steady_clock::now() < deadline) {
    try {
      // Each probe that connects is closed at the end of the try block before the next attempt.
      imposer::imposer_test::HttpConnection probe(server.port());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } catch (const std::runtime_error&) {
      refused = true;
    }
  }
  EXPECT_TRUE(refused) << "new connections were still accepted after SIGTERM";
  // The body is sent only after new connections are refused. The server must still read it and
  // answer.
  in_flight.Send(body);
  const imposer::imposer_test::HttpReply reply = in_flight.ReadReply();
  // The join comes after the reply, so the exit status is checked only once the request in flight
  // was answered.
  stopping.join();
  EXPECT_EQ(reply.status, 200);
  // The last reply before shutdown tells the client that the connection ends.
  EXPECT_EQ(reply.Header("Connection"), "close");
}

}  // namespace

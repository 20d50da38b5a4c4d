/*
 * Tests DeadlineSocket over a Unix socket pair, with `ours` wrapped and `theirs` used raw as the
 * peer. The cases are a delayed write followed by a close, silence until the deadline, a peer that
 * never reads, and a closed peer.
 */
#include "server/main/deadline_socket.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

namespace imposer::server_main {
namespace {

using namespace std::chrono_literals;
using ReadResult = std::expected<std::size_t, int>;

struct SocketPair {
  SocketPair() {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    // The optional lets DeadlineSocket be built only after socketpair has filled fds.
    ours.emplace(base::UniqueFd(fds[0]));
    theirs = base::UniqueFd(fds[1]);
  }
  std::optional<DeadlineSocket> ours;
  base::UniqueFd theirs;
};

TEST(DeadlineSocket, ReadsWhatArrivesBeforeTheDeadlineAndSeesTheEnd) {
  SocketPair pair;
  pair.ours->SetTimeout(2s);
  std::thread writer([&] {
    std::this_thread::sleep_for(20ms);
    ASSERT_EQ(::write(pair.theirs.get(), "abc", 3), 3);
    // Closing the peer makes the second ReadSome return 0.
    pair.theirs = base::UniqueFd();
  });
  char data[8];
  EXPECT_EQ(pair.ours->ReadSome(data, sizeof data), ReadResult(3));
  EXPECT_EQ(std::string_view(data, 3), "abc");
  writer.join();
  EXPECT_EQ(pair.ours->ReadSome(data, sizeof data), ReadResult(0));
}

TEST(DeadlineSocket, AReadWithNothingToReadFailsAtTheDeadline) {
  SocketPair pair;
  pair.ours->SetTimeout(50ms);
  char data[8];
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(pair.ours->ReadSome(data, sizeof data), std::unexpected(ETIMEDOUT));
  // The elapsed time shows that the read waited for the whole timeout.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
}

TEST(DeadlineSocket, AWriteThatIsNotTakenFailsAtTheDeadline) {
  SocketPair pair;
  pair.ours->SetTimeout(50ms);
  const std::string block(1 << 20, 'x');
  std::expected<void, int> written;
  // With nobody reading, the socket buffers fill and a write stops being taken. The loop stops at
  // the first failure, after at most 64 MiB.
  for (int i = 0; i < 64 && written; ++i) written = pair.ours->WriteAll(block);  // nobody reads
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), ETIMEDOUT);
}

TEST(DeadlineSocket, WritingToAClosedPeerFailsWithoutKillingTheProcess) {
  SocketPair pair;
  // The peer is closed before anything is written.
  pair.theirs = base::UniqueFd();
  pair.ours->SetTimeout(1s);
  auto written = pair.ours->WriteAll("data");
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), EPIPE);
}

}  // namespace
}  // namespace imposer::server_main

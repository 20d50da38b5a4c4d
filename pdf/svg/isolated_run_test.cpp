/*
 * Tests that RunIsolated returns the work's bytes and error text unchanged, and that the memory,
 * CPU and wall-time bounds each end a child with the expected message.
 */
#include "pdf/svg/isolated_run.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>

#include <memory>
#include <string>
#include <vector>

namespace imposer::svg {
namespace {

TEST(RunIsolated, BytesAndErrorsComeBack) {
  // 300000 bytes is more than ReadAnswer's 64 KiB buffer, so the answer arrives over several
  // reads.
  const auto bytes = RunIsolated([] { return base::Result<std::string>(std::string(300000, 'x')); },
                                 ChildLimits{});
  ASSERT_TRUE(bytes) << bytes.error().text();
  EXPECT_EQ(*bytes, std::string(300000, 'x'));

  const auto failed = RunIsolated(
      [] { return base::Result<std::string>(base::fail("svg: parse: broken")); }, ChildLimits{});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(), "svg: parse: broken");
}

TEST(RunIsolated, WorkThatOutgrowsItsBoundsEndsAlone) {
  if (kMemoryBoundApplies) {
    const auto greedy = RunIsolated(
        [] {
          std::vector<std::string> blocks;  // 2 GiB in all
          for (int i = 0; i < 32; ++i)
            blocks.emplace_back(std::size_t{64} << 20, static_cast<char>(i));
          return base::Result<std::string>(std::to_string(blocks.size()));
        },
        ChildLimits{.memory_bytes = std::size_t{256} << 20});
    ASSERT_FALSE(greedy);
    // 32 blocks of 64 MiB outgrow the 256 MiB bound, so allocation throws and RunCatching turns
    // std::bad_alloc into an error answer.
    EXPECT_EQ(greedy.error().text(), "svg: renderer failed: std::bad_alloc");
  }
  const auto spinning = RunIsolated(
      [] {
        // The empty asm keeps the compiler from treating the endless loop as removable, so the
        // child burns CPU until SIGXCPU after one second.
        for (;;) asm volatile("");
        return base::Result<std::string>(std::string());
      },
      ChildLimits{.cpu_time = std::chrono::seconds(1)});
  ASSERT_FALSE(spinning);
  EXPECT_EQ(spinning.error().text(),
            "svg: renderer ended without a result (cpu time limit reached)");

  // pause() blocks without using CPU, so only the one-second wall time ends this child.
  const auto waiting = RunIsolated(
      [] {
        ::pause();
        return base::Result<std::string>(std::string());
      },
      ChildLimits{.wall_time = std::chrono::seconds(1)});
  ASSERT_FALSE(waiting);
  EXPECT_EQ(waiting.error().text(), "svg: renderer ended without a result (no answer within 1 s)");
}

}  // namespace
}  // namespace imposer::svg

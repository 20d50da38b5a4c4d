/*
 * Tests BodyBudget: reservations hold bytes until they end, growth is refused when full without
 * losing what was held, moves transfer bytes, and concurrent use never exceeds the total.
 */
#include "server/main/http/body_budget.hpp"

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace imposer::server_main {
namespace {

TEST(BodyBudgetTest, ReservationsHoldTheirBytesUntilTheyEnd) {
  BodyBudget budget(1000);
  {
    auto first = budget.Reserve(600);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bytes(), 600u);
    // Only 400 of the 1000 are left.
    EXPECT_FALSE(budget.Reserve(401));
    auto second = budget.Reserve(400);
    ASSERT_TRUE(second);
    EXPECT_EQ(budget.used(), 1000u);
    EXPECT_FALSE(budget.Reserve(1));
    // A zero-byte reservation succeeds even when the budget is full.
    EXPECT_TRUE(budget.Reserve(0));
  }
  EXPECT_EQ(budget.used(), 0u);
  EXPECT_TRUE(budget.Reserve(1000));
  EXPECT_FALSE(budget.Reserve(1001));
}

TEST(BodyBudgetTest, AReservationGrowsWhileBytesAreFreeAndKeepsWhatItHeldWhenNot) {
  BodyBudget budget(1000);
  auto other = budget.Reserve(300);
  auto growing = budget.Reserve(0);
  ASSERT_TRUE(growing);
  EXPECT_TRUE(growing->Grow(400));
  EXPECT_TRUE(growing->Grow(300));
  // 300 + 400 + 300 fill the 1000.
  EXPECT_FALSE(growing->Grow(1));
  EXPECT_EQ(growing->bytes(), 700u);
  EXPECT_EQ(budget.used(), 1000u);
  other.reset();
  // Ending `other` frees its 300 for this growth.
  EXPECT_TRUE(growing->Grow(300));
  growing.reset();
  EXPECT_EQ(budget.used(), 0u);
}

TEST(BodyBudgetTest, MovingAReservationMovesItsBytes) {
  BodyBudget budget(1000);
  auto source = budget.Reserve(200);
  BodyBudget::Reservation kept = std::move(*source);
  source.reset();  // the moved-from one gives back nothing
  EXPECT_EQ(budget.used(), 200u);
  EXPECT_EQ(kept.bytes(), 200u);

  auto replacement = budget.Reserve(500);
  kept = std::move(*replacement);  // the 200 held before go back
  EXPECT_EQ(budget.used(), 500u);
  EXPECT_EQ(kept.bytes(), 500u);

  BodyBudget::Reservation empty;
  // A default reservation is bound to no budget, so it cannot grow.
  EXPECT_FALSE(empty.Grow(1));  // bound to no budget
}

// Threads reserving and growing at once never hold more than the total
// between them, as counted by the holders themselves.
TEST(BodyBudgetTest, ConcurrentReservationsNeverExceedTheTotal) {
  constexpr std::uint64_t kTotal = 1000;
  BodyBudget budget(kTotal);
  std::atomic<std::uint64_t> held{0};
  std::atomic<bool> exceeded{false};
  std::atomic<int> granted{0};
  std::atomic<int> refused{0};
  auto hold = [&](std::uint64_t bytes) {
    // fetch_add returns the count before this holder's bytes. If the sum passes the total, the
    // budget handed out more than it has.
    if (held.fetch_add(bytes) + bytes > kTotal) exceeded = true;
  };
  // The latch starts all four threads together, so their reservations overlap as much as possible.
  std::latch start(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < 20000; ++i) {
        // Sizes run from 100 to 399, so only two or three reservations fit in 1000 at once, and
        // refusals do happen.
        const std::uint64_t size = 100 + static_cast<std::uint64_t>((i * 37 + t * 101) % 300);
        auto reservation = budget.Reserve(size);
        if (!reservation) {
          ++refused;
          continue;
        }
        ++granted;
        hold(size);
        std::uint64_t grown = 0;
        if (reservation->Grow(50)) {
          grown = 50;
          hold(grown);
        }
        // Subtracting before the bytes go back keeps `held` from counting bytes that another
        // thread has already been granted.
        held -= size + grown;  // before the reservation gives the bytes back
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(exceeded);
  EXPECT_EQ(budget.used(), 0u);
  EXPECT_GT(granted, 0);
  // Every attempt is either granted or refused.
  EXPECT_EQ(granted + refused, 4 * 20000);
}

}  // namespace
}  // namespace imposer::server_main

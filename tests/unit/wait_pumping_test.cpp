/*
 * Checks waitPumping against the simulated platform's clock. The waited time is amount times unit,
 * and events due within the wait run at their simulated time and may wait again themselves. A
 * refused timer ends the wait at once, and on a thread without events the wait blocks until the
 * clock reaches its end.
 */
#include "files/wait_pumping.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "backends/sim/sim_platform.h"

namespace qirvo {
namespace {

struct WaitCase {
  std::int32_t amount;
  WaitUnit unit;
  std::int64_t waitedMs;
};

TEST(WaitPumping, WaitsAmountTimesUnit) {
  // Zero and negative amounts wait nothing; a unit value outside the enum is counted as
  // milliseconds, 1000 giving 1000.
  const WaitCase cases[] = {
      {1000, WaitUnit::Milliseconds, 1000},
      {2, WaitUnit::Seconds, 2000},
      {3, WaitUnit::Minutes, 180'000},
      {1, WaitUnit::Hours, 3'600'000},
      {0, WaitUnit::Seconds, 0},
      {-5, WaitUnit::Seconds, 0},
      {1000, static_cast<WaitUnit>(7), 1000},
  };
  for (const auto& c : cases) {
    SimPlatform sim;
    EXPECT_TRUE(waitPumping(sim, c.amount, c.unit));
    EXPECT_EQ(sim.nowMs(), c.waitedMs) << c.amount << " of unit " << static_cast<int>(c.unit);
  }
}

TEST(WaitPumping, DispatchesEventsAsTheyArriveAndNestedWaitsRunToTheirEnd) {
  SimPlatform sim;
  std::vector<std::pair<const char*, std::int64_t>> ran;
  sim.inputAt(200, [&] {
    ran.push_back({"first", sim.nowMs()});
    // A nested handler that waits itself ends inside the outer wait.
    waitPumping(sim, 300);
    ran.push_back({"nested end", sim.nowMs()});
  });
  sim.inputAt(700, [&] { ran.push_back({"second", sim.nowMs()}); });
  sim.inputAt(1500, [&] { ran.push_back({"too late", sim.nowMs()}); });
  // The nested wait starts at 200 and ends at 500, before the outer wait's 1000; the input at 1500
  // lies past the end and never runs.
  EXPECT_TRUE(waitPumping(sim, 1000));
  EXPECT_EQ(sim.nowMs(), 1000);
  const std::vector<std::pair<const char*, std::int64_t>> expected = {
      {"first", 200}, {"nested end", 500}, {"second", 700}};
  ASSERT_EQ(ran.size(), expected.size());
  for (std::size_t i = 0; i < ran.size(); ++i) {
    EXPECT_STREQ(ran[i].first, expected[i].first);
    EXPECT_EQ(ran[i].second, expected[i].second);
  }
}

TEST(WaitPumping, ARefusedTimerEndsTheWaitAtOnce) {
  SimPlatform sim;
  sim.refuseTimers(true);
  EXPECT_TRUE(waitPumping(sim, 5, WaitUnit::Seconds));
  EXPECT_EQ(sim.nowMs(), 0);
}

TEST(WaitPumping, OnAThreadWithoutEventsIsAPlainWait) {
  SimPlatform sim;
  std::atomic<bool> done = false;
  std::thread worker([&] {
    waitPumping(sim, 5000);
    done = true;
  });
  while (sim.blockedWaits() == 0) std::this_thread::yield();
  sim.advanceClock(4999);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done);
  sim.advanceClock(1);
  worker.join();
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace qirvo

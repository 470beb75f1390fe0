#include "state/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace qirvo {
namespace {

TEST(Workers, StopBeforeAnyStartDoesNothing) {
  WorkerHandle field;
  stopWorker(field);
  EXPECT_FALSE(field.holdsAny());
}

TEST(Workers, StopRunningWorkerReturnsOnlyAfterItEnded) {
  WorkerHandle field;
  std::atomic<int> painted{0};
  std::atomic<bool> ended{false};
  std::atomic<bool> started{false};
  startWorker(
      [&](std::stop_token st) {
        started = true;
        while (!st.stop_requested()) painted.fetch_add(1);
        ended = true;
      },
      &field);
  while (!started) std::this_thread::yield();
  stopWorker(field);
  EXPECT_TRUE(ended);
  const int after = painted.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(painted.load(), after);
}

TEST(Workers, StopFinishedWorkerAndEveryWorkerOfAField) {
  WorkerHandle field;
  std::atomic<int> done{0};
  startWorker([&](std::stop_token) { ++done; }, &field);
  std::atomic<int> running{0};
  for (int i = 0; i < 3; ++i)
    startWorker(
        [&](std::stop_token st) {
          ++running;
          while (!st.stop_requested()) std::this_thread::yield();
          --running;
        },
        &field);
  stopWorker(field);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(running, 0);
  stopWorker(field);  // again: nothing left
}

// Every speckle pass is started into the same field and nothing stops it; a field that
// kept each finished thread held its stack (8 MB of address space each) until the next
// colour-key pass. Starting a new worker reaps the finished ones and leaves running ones.
TEST(Workers, StartingReapsFinishedThreadsAndKeepsRunningOnes) {
  WorkerHandle field;
  std::atomic<bool> release{false};
  std::atomic<bool> longStarted{false};
  startWorker(
      [&](std::stop_token st) {
        longStarted = true;
        while (!release && !st.stop_requested()) std::this_thread::yield();
      },
      &field);
  while (!longStarted) std::this_thread::yield();

  std::atomic<int> ended{0};
  for (int i = 1; i <= 60; ++i) {
    startWorker([&](std::stop_token) { ++ended; }, &field);
    while (ended < i) std::this_thread::yield();
  }
  // A thread marks itself finished just after its routine returns, so the last one or two
  // may not be marked yet; a few more starts find them marked and reap them.
  for (int tries = 0; tries < 1000 && field.heldCount() > 2; ++tries) {
    std::this_thread::yield();
    startWorker([&](std::stop_token) { ++ended; }, &field);
  }
  EXPECT_LE(field.heldCount(), 2u);  // the long one, and at most the latest short one
  EXPECT_TRUE(field.holdsAny());
  EXPECT_FALSE(release);

  // The long worker was kept, not joined: a stop still reaches it.
  stopWorker(field);
  EXPECT_FALSE(field.holdsAny());
}

}  // namespace
}  // namespace qirvo

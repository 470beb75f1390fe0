#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "backends/win32/win32_wait_timer.h"

namespace qirvo {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The paint hand-off waits a second before starting the program and five before removing
// the file: a wait that ends early removes the file under the paint program's feet.
TEST(Win32WaitTimer, AnEmptyQueueWaitsTheWholeTime) {
  const auto start = steady_clock::now();
  auto timer = armWin32WaitTimer(milliseconds(60), GetCurrentThreadId());
  ASSERT_NE(timer, nullptr);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(timer->wait(), TimerWake::Due);
  EXPECT_GE(steady_clock::now() - start, milliseconds(59));
  EXPECT_EQ(timer->wait(), TimerWake::Due);  // once due, it stays due
}

// On the user-interface thread a waiting message ends the wait early so it can be handled,
// also one that was already in the queue before; once handled, the wait goes on.
TEST(Win32WaitTimer, MessagesOfTheEventThreadWakeIt) {
  auto timer = armWin32WaitTimer(milliseconds(10'000), GetCurrentThreadId());
  ASSERT_NE(timer, nullptr);
  PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // seen but left in the queue
  EXPECT_EQ(timer->wait(), TimerWake::EventsWaiting);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE));

  auto shortTimer = armWin32WaitTimer(milliseconds(30), GetCurrentThreadId());
  EXPECT_EQ(shortTimer->wait(), TimerWake::Due);
}

// A worker has no events to pump: its wait is only the time, whatever the other thread's
// queue holds. A zero delay is due at once.
TEST(Win32WaitTimer, OtherThreadsOnlyWaitForTheTime) {
  const DWORD ui = GetCurrentThreadId();
  PostThreadMessageW(ui, WM_APP, 0, 0);
  TimerWake wake = TimerWake::EventsWaiting;
  std::thread worker([&] {
    const auto start = steady_clock::now();
    wake = armWin32WaitTimer(milliseconds(40), ui)->wait();
    EXPECT_GE(steady_clock::now() - start, milliseconds(39));
  });
  worker.join();
  EXPECT_EQ(wake, TimerWake::Due);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(armWin32WaitTimer(milliseconds(0), GetCurrentThreadId())->wait(), TimerWake::Due);
}

}  // namespace
}  // namespace qirvo

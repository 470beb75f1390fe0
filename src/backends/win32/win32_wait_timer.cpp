#include "backends/win32/win32_wait_timer.h"

#include <algorithm>
#include <cstdint>

namespace qirvo {

namespace {

class Win32WaitTimer : public WaitTimer {
 public:
  Win32WaitTimer(HANDLE timer, DWORD eventThread) : timer_(timer), eventThread_(eventThread) {}
  ~Win32WaitTimer() override { CloseHandle(timer_); }
  Win32WaitTimer(const Win32WaitTimer&) = delete;
  Win32WaitTimer& operator=(const Win32WaitTimer&) = delete;

  TimerWake wait() override {
    if (GetCurrentThreadId() != eventThread_) {
      WaitForSingleObject(timer_, INFINITE);
      return TimerWake::Due;
    }
    // MWMO_INPUTAVAILABLE: messages already in the queue wake it too, not only new ones,
    // so nothing that arrived before the wait is left lying until the time is up.
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke != WAIT_OBJECT_0 + 1) return TimerWake::Due;  // the time, or a failed wait
    // A message and the time together: the time wins, so the wait ends.
    return WaitForSingleObject(timer_, 0) == WAIT_OBJECT_0 ? TimerWake::Due
                                                           : TimerWake::EventsWaiting;
  }

 private:
  const HANDLE timer_;
  const DWORD eventThread_;
};

}  // namespace

std::unique_ptr<WaitTimer> armWin32WaitTimer(std::chrono::milliseconds delay, DWORD eventThread) {
  // Manual reset: once due it stays signalled for every later look.
  HANDLE timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
  if (!timer) return nullptr;
  // Negative due times are relative, in 100 ns units; far delays are capped where the
  // count would overflow (about 29 000 years).
  constexpr std::int64_t kMaxMs = INT64_MAX / 10'000;
  const std::int64_t ms = std::clamp<std::int64_t>(delay.count(), 0, kMaxMs);
  LARGE_INTEGER due{};
  due.QuadPart = ms == 0 ? -1 : -ms * 10'000;
  if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    CloseHandle(timer);
    return nullptr;
  }
  return std::make_unique<Win32WaitTimer>(timer, eventThread);
}

}  // namespace qirvo

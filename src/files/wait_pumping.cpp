/*
 * Turns an amount and unit into milliseconds and waits on a timer from the event pump, dispatching
 * pending events each time it wakes with events waiting.
 */
#include "files/wait_pumping.h"

#include <algorithm>

namespace qirvo {

std::int64_t millisecondsPerUnit(WaitUnit unit) {
  switch (unit) {
    case WaitUnit::Milliseconds:
      return 1;
    case WaitUnit::Seconds:
      return 1000;
    case WaitUnit::Minutes:
      return 60'000;
    case WaitUnit::Hours:
      return 3'600'000;
  }
  return 1;
}

bool waitPumping(EventPump& events, std::int32_t amount, WaitUnit unit) {
  // 2^31 hours still fits a 64-bit count of milliseconds.
  const std::int64_t ms = std::max<std::int64_t>(amount, 0) * millisecondsPerUnit(unit);
  std::unique_ptr<WaitTimer> timer = events.armWaitTimer(std::chrono::milliseconds(ms));
  if (!timer) return true;
  while (timer->wait() == TimerWake::EventsWaiting) events.processPendingEvents();
  return true;
}

}  // namespace qirvo

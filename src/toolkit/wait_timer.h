#pragma once
#include <chrono>

namespace qirvo {

enum class TimerWake { Due, EventsWaiting };

// A one-shot timer armed by the platform for a time measured from its arming. wait()
// blocks until the time is due or until the calling thread has events waiting to be
// dispatched, whichever comes first; on a thread without events it only ever answers Due.
class WaitTimer {
 public:
  virtual ~WaitTimer() = default;
  virtual TimerWake wait() = 0;
};

}  // namespace qirvo

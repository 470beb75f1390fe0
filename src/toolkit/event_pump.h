#pragma once
#include <chrono>
#include <memory>

#include "toolkit/wait_timer.h"

namespace qirvo {

// The user-interface thread's loop: running it, dispatching what waits in it, waiting
// while it goes on, and ending the process. Every backend offers all of it.
class EventPump {
 public:
  virtual ~EventPump() = default;

  // Dispatches every waiting event of the calling thread, then returns.
  virtual void processPendingEvents() = 0;
  // True when keyboard or mouse input waits to be processed. A system that cannot look
  // answers true: dispatching when nothing waits costs microseconds.
  virtual bool inputPending() = 0;
  // A timer for waitPumping, armed now for `delay`; null when the system refuses one.
  virtual std::unique_ptr<WaitTimer> armWaitTimer(std::chrono::milliseconds delay) = 0;
  // Runs the loop; it never returns by itself.
  virtual int run() = 0;
  // Ends the process at once with the code, without unwinding anything.
  virtual void exitProcess(int code) = 0;
};

}  // namespace qirvo

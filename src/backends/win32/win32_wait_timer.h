#pragma once
#include <windows.h>

#include <chrono>
#include <memory>

#include "toolkit/wait_timer.h"

namespace qirvo {

// A waitable timer armed now for `delay`. On the thread `eventThread` (the user-interface
// thread) wait() also wakes for any message, input or timer in its queue; on every other
// thread it is a plain wait for the time. Null when the system gives no timer.
std::unique_ptr<WaitTimer> armWin32WaitTimer(std::chrono::milliseconds delay, DWORD eventThread);

}  // namespace qirvo

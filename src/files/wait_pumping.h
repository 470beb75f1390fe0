#pragma once
#include <cstdint>

#include "toolkit/event_pump.h"

namespace qirvo {

enum class WaitUnit { Milliseconds = 0, Seconds = 1, Minutes = 2, Hours = 3 };

// Milliseconds per unit; a unit outside the table counts as milliseconds.
std::int64_t millisecondsPerUnit(WaitUnit unit);

// Waits amount x unit, measured from the call, while it keeps dispatching the calling
// thread's events as they arrive, so the windows stay live and nested handlers run to
// their end inside the wait. On a thread without events it is a plain wait. A timer the
// system refuses ends the wait at once. A negative amount waits nothing. Always true.
bool waitPumping(EventPump& events, std::int32_t amount, WaitUnit unit = WaitUnit::Milliseconds);

}  // namespace qirvo

#pragma once
#include "state/app_context.h"

namespace qirvo {

// The hotkey label's notification handler: what a delivered hotkey does. The five tests are made in
// turn and none excludes the next: left, right, up, down each nudge the pointer by one
// pixel from where it is at that moment; the capture hotkey runs the capture button.
void dispatchHotkey(AppContext& app, int id);

// Puts the pointer on (x, y); the platform keeps it on the screen.
void nudgeCursor(PointerDevice& pointer, int x, int y);

}  // namespace qirvo

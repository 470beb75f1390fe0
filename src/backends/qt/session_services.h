#pragma once
#include <functional>
#include <memory>

#include "backends/qt/window_extras.h"
#include "toolkit/pointer_device.h"
#include "toolkit/screen_reader.h"
#include "toolkit/system_hotkeys.h"

namespace qirvo {

// The services of the Qt backend that depend on the display server's session, picked one
// by one at start from what the session offers: screen, pointer, system-wide hotkeys, and
// the window extras of the capture overlay. Qt itself serves every session alike for the
// rest (windows, dialogs, the event loop, starting programs, HTTP).
//
// Today's parts: X11 (x11_services.h, x11_hotkeys.h) wherever an X server answers, as in an
// X11 session or through XWayland; otherwise a blank screen, a pointer that Qt moves but
// cannot read, no hotkeys and no extras, each saying so in its offers. A Wayland session's
// own parts (the desktop portal, compositor protocols) take their place here.
struct SessionServices {
  std::unique_ptr<ScreenReader> screen;
  std::unique_ptr<PointerDevice> pointer;
  std::unique_ptr<SystemHotkeys> hotkeys;
  std::unique_ptr<WindowExtras> windowExtras;
};

// Needs the QApplication. `afterHotkey` runs after each delivered hotkey press.
SessionServices pickSessionServices(std::function<void()> afterHotkey);

// The primary screen in device pixels, as Qt knows it.
Rect qtScreenArea();

}  // namespace qirvo

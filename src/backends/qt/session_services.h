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
// - A Wayland session (Qt on its wayland platform, or WAYLAND_DISPLAY set): the screen from
//   wlr-screencopy or the desktop portal (wayland_screen.h), the pointer as far as the
//   program's own windows tell it (own_pointer.h), and the portal's GlobalShortcuts
//   (portal_hotkeys.h); no window extras.
// - Elsewhere, X11 (x11_services.h, x11_hotkeys.h) wherever an X server answers.
// - Otherwise a screen that refuses snapshots, a pointer that Qt moves but cannot read, no
//   hotkeys and no extras, each saying so in its offers.
struct SessionServices {
  std::unique_ptr<ScreenReader> screen;
  std::unique_ptr<PointerDevice> pointer;
  std::unique_ptr<SystemHotkeys> hotkeys;
  std::unique_ptr<WindowExtras> windowExtras;
};

// Needs the QApplication. `afterHotkey` runs after each delivered hotkey press.
SessionServices pickSessionServices(std::function<void()> afterHotkey);

// True in a Wayland session, whichever platform Qt itself runs on.
bool waylandSession();

// The primary screen in device pixels, as Qt knows it.
Rect qtScreenArea();

}  // namespace qirvo

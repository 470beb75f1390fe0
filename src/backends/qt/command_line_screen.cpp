#include "backends/qt/command_line_screen.h"

#include <cstdlib>

#include "backends/qt/x11_screen.h"

namespace qirvo {

std::optional<ScreenGrab> grabScreenForCommandLine(std::string& problem) {
  // In a Wayland session an X connection reaches XWayland, which reads black wherever a
  // Wayland window is: a search there would say "not found" of what is plainly shown.
  if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
    problem =
        "a Wayland session lets no command read the screen; search a screenshot instead "
        "(qirvo find TEMPLATE.bmp SCREEN.bmp)";
    return std::nullopt;
  }
  X11Screen screen;
  if (!screen.ok()) {
    problem = "no X display (is DISPLAY set?)";
    return std::nullopt;
  }
  const Rect area = screen.rootRect();
  return ScreenGrab{{area.left, area.top}, screen.grab(area)};
}

}  // namespace qirvo

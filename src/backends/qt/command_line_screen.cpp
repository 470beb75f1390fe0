#include "backends/qt/command_line_screen.h"

#include <cstdlib>

#include "backends/qt/x11_screen.h"
#include "toolkit/desktop_layout.h"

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
  // The whole desktop, every monitor as it is now; black where no monitor shows, as in a
  // capture, so a template never matches what nobody sees.
  const DesktopLayout desktop{screen.rootRect(), screen.monitors()};
  const Point corner{desktop.area.left, desktop.area.top};
  Raster pixels = screen.grab(desktop.area);
  desktop.blackOutsideMonitors(pixels, corner);
  return ScreenGrab{corner, std::move(pixels)};
}

}  // namespace qirvo

#include "backends/qt/command_line_screen.h"

#include "backends/qt/x11_screen.h"

namespace qirvo {

std::optional<ScreenGrab> grabScreenForCommandLine(std::string& problem) {
  X11Screen screen;
  if (!screen.ok()) {
    problem = "no X display (is DISPLAY set?)";
    return std::nullopt;
  }
  const Rect area = screen.rootRect();
  return ScreenGrab{{area.left, area.top}, screen.grab(area)};
}

}  // namespace qirvo

#include "backends/qt/qt_command_line.h"

#include <iostream>

#include "backends/qt/x11_screen.h"
#include "cli/run_command_line.h"
#include "toolkit/desktop_layout.h"

namespace qirvo {

int runQtCommandLine(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  CommandLineServices services;
  services.grabScreen = [](std::string& problem) -> std::optional<Raster> {
    X11Screen screen;
    if (!screen.ok()) {
      problem = "no X display (is DISPLAY set?)";
      return std::nullopt;
    }
    // The whole desktop, every monitor; black where no monitor shows, as in a capture.
    const DesktopLayout desktop{screen.rootRect(), screen.monitors()};
    Raster all = screen.grab(desktop.area);
    desktop.blackOutsideMonitors(all, {0, 0});
    return all;
  };
  std::ios::sync_with_stdio(false);
  return runCommandLine(args, std::cout, std::cerr, services);
}

}  // namespace qirvo

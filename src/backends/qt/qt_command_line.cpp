#include "backends/qt/qt_command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "backends/qt/x11_screen.h"
#include "cli/run_command_line.h"
#include "toolkit/desktop_layout.h"

namespace qirvo {

namespace {

// A standard stream that the caller closed (`>&-`) gets a descriptor that takes no output:
// no file the command opens can then take its number and receive what is meant for the
// stream, and writing there fails with the system's reason instead of vanishing.
void holdClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is `fd` itself. Opened the other way round from the stream's
    // use, so reading stdin or writing stdout/stderr fails.
    const int held = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (held >= 0 && held != fd) ::close(held);
  }
}

}  // namespace

int runQtCommandLine(int argc, char** argv) {
  holdClosedStandardStreams();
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

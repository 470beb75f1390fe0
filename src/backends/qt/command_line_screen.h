#pragma once
#include <optional>
#include <string>

#include "cli/run_command_line.h"

namespace qirvo {

// The whole screen for `find --screen`, `check --screen` and the Python module, read from
// the X server; none, with the reason, where no X display answers.
std::optional<ScreenGrab> grabScreenForCommandLine(std::string& problem);

}  // namespace qirvo

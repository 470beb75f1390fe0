#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "picture/raster.h"

namespace qirvo {

// What the command line needs from the system beyond files: a grab of the whole screen for
// `find --screen`. It answers nothing, with the reason in `problem`, where there is no
// screen to grab.
struct CommandLineServices {
  std::function<std::optional<Raster>(std::string& problem)> grabScreen;
};

// Exit codes: 0 done (find: found), 1 find found nothing, 2 a bad command line or file.
enum ExitCode : int { kExitDone = 0, kExitNotFound = 1, kExitError = 2 };

// Runs `qirvo ARGS...` (the words after the program's name): results on `out`, one line
// on `err` for anything that went wrong.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CommandLineServices& services);

}  // namespace qirvo

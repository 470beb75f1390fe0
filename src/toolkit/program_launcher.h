#pragma once
#include <string>

namespace qirvo {

// How a started program went: it runs on its own, or nothing could be started.
enum class StartResult { Started, NotStarted };

// Starting other programs. Every backend offers it; a system without a paint program
// answers NotStarted.
class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Opens the picture file at `path` (UTF-8) in the desktop's paint program, shown
  // normally, without waiting for it and without keeping a handle of it.
  virtual StartResult startPaintProgram(const std::string& path) = 0;
};

}  // namespace qirvo

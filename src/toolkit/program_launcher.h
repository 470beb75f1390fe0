#pragma once
#include <memory>
#include <string>

namespace qirvo {

// How a started program went: it runs on its own, or nothing could be started.
enum class StartResult { Started, NotStarted };

// When the file handed to a started paint program may go.
enum class PaintRelease {
  AfterWait,  // the system waited for the program to be ready: a fixed time later
  AfterRead,  // nothing reports readiness: once a program has read it (see FileReadWatch)
  AtExit,     // nothing tells when it is read (an opener that starts yet another program):
              // the file stays until the program ends
};

// Tells when a file handed to another program has been read.
class FileReadWatch {
 public:
  virtual ~FileReadWatch() = default;
  // Blocks until some program has opened and closed the file since the watch was made
  // (true), or until that can no longer happen: the file was replaced or removed (false).
  virtual bool waitForRead() = 0;
};

struct PaintStart {
  StartResult result = StartResult::NotStarted;
  PaintRelease release = PaintRelease::AfterWait;
  // Set with AfterRead: made before the program started, so an early read counts too.
  std::unique_ptr<FileReadWatch> watch;
};

// Starting other programs. Every backend offers it; a system without a paint program
// answers NotStarted.
class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Opens the picture file at `path` (UTF-8) in the desktop's paint program, shown
  // normally, without waiting for it and without keeping a handle of it; says when the
  // file may go.
  virtual PaintStart startPaintProgram(const std::string& path) = 0;
};

}  // namespace qirvo

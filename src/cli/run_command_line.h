#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/scored_search.h"
#include "picture/raster.h"

namespace qirvo {

// What the command line needs from the system beyond files: a grab of the whole screen for
// `find --screen`. It answers nothing, with the reason in `problem`, where there is no
// screen to grab.
struct ScreenGrab {
  Point origin;  // the desktop's top-left corner, which need not be (0, 0)
  Raster pixels;
};
struct CommandLineServices {
  std::function<std::optional<ScreenGrab>(std::string& problem)> grabScreen;
};

// Exit codes: 0 done (find: found; check: found exactly once), 1 find found nothing (check:
// not exactly once), 2 a bad command line or file.
enum ExitCode : int { kExitDone = 0, kExitNotFound = 1, kExitError = 2 };

// A picture file as find, check and key read it; none, with a one-line reason in
// `problem`, when it cannot be read or is no picture.
std::optional<Raster> readPictureFile(const std::string& path, std::string& problem);

// The places of find: the template on a screen whose top-left pixel lies at `screen.origin`,
// the query's region in those coordinates, and so the places. None, with a one-line reason
// in `problem`, when the template cannot lie anywhere (larger than the screen, or the
// region has no room for it). The names say what the reason calls the two pictures.
std::optional<std::vector<ScoredMatch>> findPlaces(const Raster& templ,
                                                   const std::string& templateName,
                                                   const ScreenGrab& screen,
                                                   const std::string& screenName, ScoredQuery query,
                                                   std::string& problem);

// Runs `qirvo ARGS...` (the words after the program's name): results on `out`, one line
// on `err` for anything that went wrong.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CommandLineServices& services);

}  // namespace qirvo

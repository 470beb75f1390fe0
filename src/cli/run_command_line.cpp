/*
 * Runs a parsed command line: reads pictures, keys a picture or searches and checks a screen,
 * writes the result to a file or standard output, and turns the outcome into an exit code. Each
 * run function returns kExitDone, kExitNotFound or kExitError and, on error, fills the one shared
 * Failure message; only runCommandLine prints it, to err with a "qirvo: " prefix. System errors
 * become short lowercase reasons through reasonText. readPictureFile and findPlaces expose the
 * reading and searching steps to other callers with a plain problem string.
 */
#include "cli/run_command_line.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <ostream>
#include <system_error>

#include "cli/command_line.h"
#include "cli/key_picture.h"
#include "cli/match_text.h"
#include "cli/scored_search.h"
#include "cli/template_check.h"
#include "fileio/file_error.h"
#include "fileio/path_text.h"
#include "fileio/read_file.h"
#include "fileio/replace_file.h"
#include "files/utf8_path.h"
#include "picture/outside_picture.h"
#include "picture/png_bytes.h"

#ifndef QIRVO_VERSION
// Used when the build gives no version.
#define QIRVO_VERSION "unknown"
#endif

namespace qirvo {

namespace {

namespace fs = std::filesystem;

struct Failure {
  std::string message;
};

enum class Side { Reading, Writing };

// The system's reason in the words of the other messages.
std::string reasonText(const std::error_code& e, Side side) {
  // A missing path when reading means the file; when writing it can only be the folder the file
  // would go in.
  if (e == std::errc::no_such_file_or_directory)
    return side == Side::Reading ? "no such file" : "no such folder";
  if (e == std::errc::permission_denied || e == std::errc::operation_not_permitted)
    return "permission denied";
  if (e == std::errc::is_a_directory) return "is a folder";
  if (e == std::errc::not_a_directory) return "a part of the path is not a folder";
  if (e == std::errc::filename_too_long) return "name too long";
  if (e == std::errc::no_space_on_device) return "no space left on the device";
  if (e == std::errc::read_only_file_system) return "read-only file system";
  std::string text = e.message();
  // The system's text with its first letter lowered to match the other reasons: 'A' + 32 is 'a'.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

std::optional<Raster> readPicture(const std::string& path, Failure& failure) {
  const ReadFile read =
      readFile(pathFromUtf8(path), outsidePictureLength, kLargestOutsidePictureFile);
  // A folder and an oversized file get their own messages before the general "cannot read".
  if (read.error == std::errc::is_a_directory) {
    failure.message = pathForMessage(path) + ": is a folder, not a picture";
    return std::nullopt;
  }
  if (read.error == FileError::TooLarge) {
    failure.message = pathForMessage(path) + ": too large for a picture";
    return std::nullopt;
  }
  if (read.error) {
    failure.message =
        "cannot read " + pathForMessage(path) + ": " + reasonText(read.error, Side::Reading);
    return std::nullopt;
  }
  OutsidePicture picture = decodeOutsidePicture(read.bytes);
  // The decoder's own problem text is used when it gives no picture.
  if (!picture.image) failure.message = pathForMessage(path) + ": " + picture.problem;
  return std::move(picture.image);
}

// Compares the extension without regard to case: OR-ing 0x20 turns only 'P' into 'p' (likewise
// 'N', 'G'), so "OUT.PNG" and "out.png" both give PNG.
bool endsWithPng(const std::string& path) {
  const std::string ext = utf8FromPath(pathFromUtf8(path).extension());
  return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 'p' && (ext[2] | 0x20) == 'n' &&
         (ext[3] | 0x20) == 'g';
}

// Writes and flushes standard output; a full disk, a closed stream or a reader gone is a
// failure with the system's reason, never a silent success.
bool writeOut(std::ostream& out, std::string_view data, Failure& failure) {
  // errno is cleared first so a stale value from earlier is never reported; a stream that fails
  // without setting errno gives the message without a reason.
  errno = 0;
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.flush();
  if (out) return true;
  const int why = errno;
  failure.message = "cannot write to standard output";
  if (why != 0) failure.message += ": " + reasonText({why, std::generic_category()}, Side::Writing);
  return false;
}

bool writeOutput(const std::string& path, const std::vector<std::uint8_t>& bytes, std::ostream& out,
                 Failure& failure) {
  // "-" writes the bytes to `out`; any other name goes through writeFile.
  if (path == kStandardOutputName)
    return writeOut(out, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, failure);
  std::error_code reason;
  if (writeFile(pathFromUtf8(path), bytes, kLikeCopy, reason) == WriteOutcome::Written) return true;
  failure.message =
      "cannot write " + pathForMessage(path) + ": " + reasonText(reason, Side::Writing);
  return false;
}

// The output names the input file itself: the same file by its identity, whatever the
// spelling (./in.bmp, a link, another hard link).
bool outputIsTheInput(const KeyRequest& r) {
  // Standard output is never the input.
  if (r.output == kStandardOutputName) return false;
  std::error_code ec;
  const fs::path output = pathFromUtf8(r.output);
  // Only an existing regular file is compared; a missing output, a device or a failed query gives
  // false and the run goes on.
  if (!fs::is_regular_file(output, ec)) return false;
  // equivalent compares file identity, so a link or another hard link to the input counts; an
  // error sets ec and gives false.
  return fs::equivalent(pathFromUtf8(r.input), output, ec) && !ec;
}

int runKey(const KeyRequest& r, std::ostream& out, Failure& failure) {
  // Checked before reading, so a refused run does no work.
  if (r.outputIsInput == OutputIsInput::Refuse && outputIsTheInput(r)) {
    failure.message = pathForMessage(r.input) + " and " + pathForMessage(r.output) +
                      " are the same file: the output would replace the input (--force does so)";
    return kExitError;
  }
  const auto input = readPicture(r.input, failure);
  if (!input) return kExitError;
  KeySettings s;
  if (r.keyAt) {
    // --at is checked against the decoded picture, since its size is known only now.
    if (!input->contains(r.keyAt->x, r.keyAt->y)) {
      failure.message = "--at " + std::to_string(r.keyAt->x) + "," + std::to_string(r.keyAt->y) +
                        " lies outside the " + std::to_string(input->width()) + " x " +
                        std::to_string(input->height()) + " picture";
      return kExitError;
    }
    s.key = input->at(r.keyAt->x, r.keyAt->y);
  } else {
    s.key = *r.key;
  }
  s.threshold = r.threshold;
  s.mode = r.mode;
  s.background = r.background;
  s.extent = r.extent;
  s.despeckle = r.despeckle;
  const Raster keyed = keyPicture(*input, s);
  // PNG is chosen by the output's extension alone; "-" has none and so always gives the other
  // encoding.
  const auto bytes =
      endsWithPng(r.output) ? encodePngWithAlpha(keyed, r.background) : encodePicture(keyed);
  return writeOutput(r.output, bytes, out, failure) ? kExitDone : kExitError;
}

// The screen of find and check, with where its top-left pixel lies: (0, 0) for a picture,
// the desktop's corner for a grab.
std::optional<ScreenGrab> screenOf(const SearchRequest& r, const CommandLineServices& services,
                                   Failure& failure) {
  if (r.source == ScreenSource::File) {
    auto picture = readPicture(r.screenPath, failure);
    if (!picture) return std::nullopt;
    return ScreenGrab{{0, 0}, std::move(*picture)};
  }
  // A default reason kept when there is no grab service; the service may replace it with its own.
  std::string problem = "no screen to grab here";
  std::optional<ScreenGrab> grab;
  if (services.grabScreen) grab = services.grabScreen(problem);
  if (!grab) failure.message = "cannot grab the screen: " + problem;
  return grab;
}

std::string sizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

std::string screenName(const SearchRequest& r) {
  return r.source == ScreenSource::LiveScreen ? std::string("the screen")
                                              : pathForMessage(r.screenPath);
}

// The template fits the screen, and the region (in the screen's coordinates) holds a place
// for it; then the region in the picture's own coordinates.
bool placesFor(const Raster& templ, const std::string& templateName, const ScreenGrab& screen,
               const std::string& screenName, std::optional<Rect>& region, std::string& problem) {
  if (templ.width() > screen.pixels.width() || templ.height() > screen.pixels.height()) {
    problem = "the template " + templateName + " (" + sizeText(templ.width(), templ.height()) +
              ") is larger than " + screenName + " (" +
              sizeText(screen.pixels.width(), screen.pixels.height()) +
              "): it can be found nowhere; are the two swapped?";
    return false;
  }
  if (!region) return true;
  const Rect given = *region;
  // region is rewritten here even when the check below then fails; callers pass a copy.
  region = given.moved({-screen.origin.x, -screen.origin.y});
  const Rect inside = region->intersected(screen.pixels.bounds());
  if (inside.width() < templ.width() || inside.height() < templ.height()) {
    const Rect area = screen.pixels.bounds().moved(screen.origin);
    problem = "--region " + std::to_string(given.left) + "," + std::to_string(given.top) + "," +
              std::to_string(given.width()) + "," + std::to_string(given.height()) +
              " has no room for the " + sizeText(templ.width(), templ.height()) +
              " template within " + screenName + " (" + std::to_string(area.left) + "," +
              std::to_string(area.top) + " to " + std::to_string(area.right) + "," +
              std::to_string(area.bottom) + ")";
    return false;
  }
  return true;
}

int runFind(const FindRequest& r, std::ostream& out, const CommandLineServices& services,
            Failure& failure) {
  const auto templ = readPicture(r.templatePath, failure);
  if (!templ) return kExitError;
  const auto screen = screenOf(r, services, failure);
  if (!screen) return kExitError;
  const ScoredQuery query{
      {r.threshold, r.transparent}, r.minScore.value_or(1.0), r.region, r.maxResults};
  const auto found = findPlaces(*templ, pathForMessage(r.templatePath), *screen, screenName(r),
                                query, failure.message);
  if (!found) return kExitError;
  const PlaceStyle style = r.format == OutputFormat::Json ? PlaceStyle::Json
                           : r.minScore                   ? PlaceStyle::WithScore
                                                          : PlaceStyle::Position;
  std::string text;
  for (const ScoredMatch& m : *found) text += placeLine(m, style);
  if (!writeOut(out, text, failure)) return kExitError;
  // An empty result still writes nothing and exits as not found rather than as an error.
  return found->empty() ? kExitNotFound : kExitDone;
}

int runCheck(const CheckRequest& r, std::ostream& out, const CommandLineServices& services,
             Failure& failure) {
  const auto templ = readPicture(r.templatePath, failure);
  if (!templ) return kExitError;
  const auto screen = screenOf(r, services, failure);
  if (!screen) return kExitError;
  // A copy, since placesFor rewrites the region into picture coordinates.
  std::optional<Rect> region = r.region;
  if (!placesFor(*templ, pathForMessage(r.templatePath), *screen, screenName(r), region,
                 failure.message))
    return kExitError;
  const CheckReport report =
      checkTemplate(screen->pixels, *templ, {r.threshold, r.transparent}, region);
  const std::string text = r.format == OutputFormat::Json ? checkJson(report, screen->origin)
                                                          : checkText(report, screen->origin);
  if (!writeOut(out, text, failure)) return kExitError;
  // check succeeds only for a template found exactly once; anything else is "not found", not an
  // error.
  return report.unique() ? kExitDone : kExitNotFound;
}

}  // namespace

std::optional<Raster> readPictureFile(const std::string& path, std::string& problem) {
  Failure failure;
  auto picture = readPicture(path, failure);
  if (!picture) problem = failure.message;
  return picture;
}

std::optional<std::vector<ScoredMatch>> findPlaces(const Raster& templ,
                                                   const std::string& templateName,
                                                   const ScreenGrab& screen,
                                                   const std::string& screenName, ScoredQuery query,
                                                   std::string& problem) {
  // placesFor rewrites query.region, which is this function's own copy of the query.
  if (!placesFor(templ, templateName, screen, screenName, query.region, problem))
    return std::nullopt;
  auto found = searchScored(screen.pixels, templ, query);
  // Places are shifted by the grab's origin so they are printed in screen coordinates.
  for (ScoredMatch& m : found) m.at = {m.at.x + screen.origin.x, m.at.y + screen.origin.y};
  return found;
}

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CommandLineServices& services) {
  const ParsedCommand command = parseCommandLine(args);
  Failure failure;
  int code = kExitError;
  // A parse error leaves code at kExitError, so its message is printed below.
  if (const auto* e = std::get_if<CommandLineError>(&command)) {
    failure.message = e->message;
  } else if (std::holds_alternative<HelpRequest>(command)) {
    code = writeOut(out, usageText(), failure) ? kExitDone : kExitError;
  } else if (std::holds_alternative<VersionRequest>(command)) {
    code = writeOut(out, "qirvo " QIRVO_VERSION "\n", failure) ? kExitDone : kExitError;
  } else {
    // Two pictures of the largest size the decoder takes need gigabytes; running out of
    // memory is told like any other failure, never a crash.
    try {
      if (const auto* key = std::get_if<KeyRequest>(&command))
        code = runKey(*key, out, failure);
      else if (const auto* find = std::get_if<FindRequest>(&command))
        code = runFind(*find, out, services, failure);
      else if (const auto* check = std::get_if<CheckRequest>(&command))
        code = runCheck(*check, out, services, failure);
    } catch (const std::bad_alloc&) {
      failure.message = "not enough memory for these pictures";
      code = kExitError;
    }
  }
  // Only errors print to err; help, version and "not found" results print nothing there.
  if (code == kExitError) err << "qirvo: " << failure.message << std::endl;
  return code;
}

}  // namespace qirvo

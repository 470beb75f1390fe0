#include "cli/run_command_line.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <ostream>
#include <system_error>

#include "cli/command_line.h"
#include "cli/key_picture.h"
#include "cli/template_search.h"
#include "fileio/file_error.h"
#include "fileio/path_text.h"
#include "fileio/read_file.h"
#include "fileio/replace_file.h"
#include "picture/outside_picture.h"
#include "picture/png_bytes.h"

#ifndef QIRVO_VERSION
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
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

std::optional<Raster> readPicture(const std::string& path, Failure& failure) {
  const ReadFile read = readFile(path, outsidePictureLength, kLargestOutsidePictureFile);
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
  if (!picture.image) failure.message = pathForMessage(path) + ": " + picture.problem;
  return std::move(picture.image);
}

bool endsWithPng(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 'p' && (ext[2] | 0x20) == 'n' &&
         (ext[3] | 0x20) == 'g';
}

// Writes and flushes standard output; a full disk, a closed stream or a reader gone is a
// failure with the system's reason, never a silent success.
bool writeOut(std::ostream& out, std::string_view data, Failure& failure) {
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
  if (path == kStandardOutputName)
    return writeOut(out, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, failure);
  std::error_code reason;
  if (writeFile(path, bytes, kLikeCopy, reason) == WriteOutcome::Written) return true;
  failure.message =
      "cannot write " + pathForMessage(path) + ": " + reasonText(reason, Side::Writing);
  return false;
}

// The output names the input file itself: the same file by its identity, whatever the
// spelling (./in.bmp, a link, another hard link).
bool outputIsTheInput(const KeyRequest& r) {
  if (r.output == kStandardOutputName) return false;
  std::error_code ec;
  if (!fs::is_regular_file(r.output, ec)) return false;
  return fs::equivalent(r.input, r.output, ec) && !ec;
}

int runKey(const KeyRequest& r, std::ostream& out, Failure& failure) {
  if (r.outputIsInput == OutputIsInput::Refuse && outputIsTheInput(r)) {
    failure.message = pathForMessage(r.input) + " and " + pathForMessage(r.output) +
                      " are the same file: the output would replace the input (--force does so)";
    return kExitError;
  }
  const auto input = readPicture(r.input, failure);
  if (!input) return kExitError;
  KeySettings s;
  if (r.keyAt) {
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
  const auto bytes =
      endsWithPng(r.output) ? encodePngWithAlpha(keyed, r.background) : encodePicture(keyed);
  return writeOutput(r.output, bytes, out, failure) ? kExitDone : kExitError;
}

int runFind(const FindRequest& r, std::ostream& out, const CommandLineServices& services,
            Failure& failure) {
  const auto templ = readPicture(r.templatePath, failure);
  if (!templ) return kExitError;
  std::optional<Raster> screen;
  if (r.source == ScreenSource::LiveScreen) {
    std::string problem = "no screen to grab here";
    if (services.grabScreen) screen = services.grabScreen(problem);
    if (!screen) failure.message = "cannot grab the screen: " + problem;
  } else {
    screen = readPicture(r.screenPath, failure);
  }
  if (!screen) return kExitError;
  if (templ->width() > screen->width() || templ->height() > screen->height()) {
    const auto size = [](const Raster& r) {
      return std::to_string(r.width()) + " x " + std::to_string(r.height());
    };
    failure.message = "the template " + pathForMessage(r.templatePath) + " (" + size(*templ) +
                      ") is larger than " +
                      (r.source == ScreenSource::LiveScreen ? std::string("the screen")
                                                            : pathForMessage(r.screenPath)) +
                      " (" + size(*screen) + "): it can be found nowhere; are the two swapped?";
    return kExitError;
  }
  const auto found = findTemplate(*screen, *templ, {r.threshold, r.transparent});
  std::string text;
  for (const Point p : found) {
    text += std::to_string(p.x);
    text += ' ';
    text += std::to_string(p.y);
    text += '\n';
  }
  if (!writeOut(out, text, failure)) return kExitError;
  return found.empty() ? kExitNotFound : kExitDone;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CommandLineServices& services) {
  const ParsedCommand command = parseCommandLine(args);
  Failure failure;
  int code = kExitError;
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
    } catch (const std::bad_alloc&) {
      failure.message = "not enough memory for these pictures";
      code = kExitError;
    }
  }
  if (code == kExitError) err << "qirvo: " << failure.message << std::endl;
  return code;
}

}  // namespace qirvo

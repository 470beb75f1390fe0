#include "cli/run_command_line.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <ostream>
#include <system_error>

#include "cli/command_line.h"
#include "cli/key_picture.h"
#include "cli/template_search.h"
#include "picture/outside_picture.h"
#include "picture/png_bytes.h"

#ifndef QIRVO_VERSION
#define QIRVO_VERSION "unknown"
#endif

namespace qirvo {

namespace {

namespace fs = std::filesystem;

// A picture larger than this cannot be a BMP that the decoder would take anyway; refusing
// it before reading spares reading gigabytes from a wrong argument such as a disk image.
constexpr std::uintmax_t kLargestPictureFile = std::uintmax_t{1} << 30;

struct Failure {
  std::string message;
};

std::optional<Raster> readPicture(const std::string& path, Failure& failure) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    failure.message = path + ": is a folder, not a picture";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    failure.message = "cannot read " + path + ": " +
                      (fs::exists(path, ec) ? "permission denied" : "no such file");
    return std::nullopt;
  }
  const auto size = fs::file_size(path, ec);
  if (!ec && size > kLargestPictureFile) {
    failure.message = path + ": too large for a picture";
    return std::nullopt;
  }
  PictureBytes bytes;
  if (!ec) {
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
  } else {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (in.bad()) {
    failure.message = "cannot read " + path;
    return std::nullopt;
  }
  OutsidePicture picture = decodeOutsidePicture(bytes);
  if (!picture.image) failure.message = path + ": " + picture.problem;
  return std::move(picture.image);
}

bool endsWithPng(const std::string& path) {
  const std::string ext = fs::path(path).extension().string();
  return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 'p' && (ext[2] | 0x20) == 'n' &&
         (ext[3] | 0x20) == 'g';
}

// Writes beside the target first and renames it into place, so an interrupted or failed
// write never leaves a half picture under the name a script waits for.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, Failure& failure) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    failure.message = "cannot write " + path + ": is a folder";
    return false;
  }
  const fs::path target(path);
  fs::path partial = target;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (out) out.close();
    if (!out) {
      fs::remove(partial, ec);
      failure.message = "cannot write " + path;
      return false;
    }
  }
  fs::rename(partial, target, ec);
  if (ec) {
    fs::remove(partial, ec);
    failure.message = "cannot write " + path;
    return false;
  }
  return true;
}

int runKey(const KeyRequest& r, Failure& failure) {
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
  return writeFile(r.output, bytes, failure) ? kExitDone : kExitError;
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
  const auto found = findTemplate(*screen, *templ, {r.threshold, r.transparent});
  std::string text;
  for (const Point p : found) {
    text += std::to_string(p.x);
    text += ' ';
    text += std::to_string(p.y);
    text += '\n';
  }
  out << text << std::flush;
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
    out << usageText();
    code = kExitDone;
  } else if (std::holds_alternative<VersionRequest>(command)) {
    out << "qirvo " QIRVO_VERSION "\n";
    code = kExitDone;
  } else {
    // Two pictures of the largest size the decoder takes need gigabytes; running out of
    // memory is told like any other failure, never a crash.
    try {
      if (const auto* key = std::get_if<KeyRequest>(&command))
        code = runKey(*key, failure);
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

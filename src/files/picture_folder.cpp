#include "files/picture_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "fileio/native_file.h"
#include "fileio/temporary_name.h"
#include "files/utf8_path.h"

namespace qirvo {

namespace {

namespace fs = std::filesystem;

// Permission bits do not tell: a read-only mount, an ACL or another user's folder all
// refuse a write that the bits allow. Creating a file is the one honest test.
bool canWriteIn(const fs::path& folder) {
  // A name of the temporary scheme: never one of the user's files, and a leftover of a
  // program killed right here is known as ours.
  const fs::path probe = asDirectory(folder) / temporaryFileName();
  const NewFile made =
      createFileExclusively(probe, {}, fs::perms::owner_read | fs::perms::owner_write);
  std::error_code ec;
  if (made.created) fs::remove(probe, ec);
  return made.created;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

fs::path userPicturesDir() {
  const std::string home = environment("HOME");
  if (home.empty()) return {};
  std::string config = environment("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::ifstream in(pathFromUtf8(config) / "user-dirs.dirs");
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    if (const auto dir = picturesDirFromUserDirs(text.str(), home)) return pathFromUtf8(*dir);
  }
  if (const std::string fromEnvironment = environment("XDG_PICTURES_DIR"); !fromEnvironment.empty())
    return pathFromUtf8(fromEnvironment);
  return pathFromUtf8(home) / "Pictures";
}

}  // namespace

std::optional<std::string> picturesDirFromUserDirs(std::string_view text, const std::string& home) {
  std::optional<std::string> found;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    const auto close = line.find('"');
    if (close == std::string_view::npos) continue;
    std::string value(line.substr(0, close));
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    // Only absolute paths count; the file's format allows nothing else.
    if (!value.starts_with('/')) continue;
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    std::string homeTrimmed = home;
    while (homeTrimmed.size() > 1 && homeTrimmed.back() == '/') homeTrimmed.pop_back();
    found = value == homeTrimmed ? std::nullopt : std::optional<std::string>(value);
  }
  return found;
}

PictureFolder pictureFolder(const fs::path& runDirectory) {
  if (canWriteIn(runDirectory)) return {runDirectory, FolderKind::BesideProgram};
  const fs::path pictures = userPicturesDir();
  if (pictures.empty()) return {runDirectory, FolderKind::BesideProgram};
  const fs::path folder = pictures / "Qirvo";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return {runDirectory, FolderKind::BesideProgram};
  return {folder, FolderKind::UserPictureFolder};
}

}  // namespace qirvo

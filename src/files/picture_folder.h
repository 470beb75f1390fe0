#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qirvo {

enum class FolderKind {
  BesideProgram,      // a portable copy: the program's own folder, as always
  UserPictureFolder,  // an installed copy in a folder the user cannot write
};

struct PictureFolder {
  std::filesystem::path path;
  FolderKind kind = FolderKind::BesideProgram;
};

// Where saved pictures go. Beside the program while its folder can be written; otherwise
// the user's picture folder with a "Qirvo" folder in it, made when needed, so an installed
// copy in a system folder can still save. Falls back to the program's folder (where the
// write then fails and says so) when there is no home to save in.
PictureFolder pictureFolder(const std::filesystem::path& runDirectory);

// XDG_PICTURES_DIR as the user-dirs.dirs file (text) sets it: "$HOME/..." or an absolute
// path in double quotes. Nothing when the file does not set it, or sets it to the home
// folder itself, which is how a user turns the folder off.
std::optional<std::string> picturesDirFromUserDirs(std::string_view text, const std::string& home);

}  // namespace qirvo

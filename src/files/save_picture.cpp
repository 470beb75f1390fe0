#include "files/save_picture.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/replace_file.h"
#include "files/leftovers.h"
#include "files/list_directory.h"
#include "files/picture_folder.h"
#include "files/picture_name.h"
#include "files/utf8_path.h"
#include "state/app_context.h"
#include "state/messages.h"

namespace qirvo {

namespace {

bool precondition(const AppState& state, SavedPicture which) {
  return which == SavedPicture::Captured ? !state.capturedPicture.empty() : state.transparentMade;
}

const char* preconditionMessage(SavedPicture which) {
  return which == SavedPicture::Captured ? kCaptureFirstMessage : "你还没制作透明图片";
}

const char* successText(SavedPicture which) {
  return which == SavedPicture::Captured ? ".bmp 图片文件已经成功保存程序所在的目录下"
                                         : ".bmp 透明图片文件已经成功保存程序所在的目录下";
}

// The program's folder cannot be written: the message names the folder that holds it.
std::string savedElsewhereText(SavedPicture which, const std::string& fileName,
                               const std::filesystem::path& folder) {
  return fileName + (which == SavedPicture::Captured ? " 图片文件" : " 透明图片文件") +
         "已经成功保存到 " + utf8FromPath(folder) + " 目录下";
}

// runDirectory, one separator and the file name, which holds no separator of its own.
std::filesystem::path targetPath(const std::filesystem::path& runDirectory,
                                 const std::string& fileName) {
  std::filesystem::path target = runDirectory;
  target += std::filesystem::path::preferred_separator;
  target += pathFromUtf8(fileName);
  return target;
}

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Letter case aside, as file systems that ignore it keep the case of the older file.
bool listsName(const std::vector<std::string>& listing, const std::string& fileName) {
  return std::any_of(listing.begin(), listing.end(), [&](const std::string& entry) {
    return entry.size() == fileName.size() &&
           std::equal(entry.begin(), entry.end(), fileName.begin(),
                      [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
  });
}

}  // namespace

void savePictureFile(AppContext& app, SavedPicture which) {
  AppState& state = app.state();
  Platform& platform = app.platform();
  Dialogs& dialogs = platform.dialogs();
  const MainWindowControls& ui = app.mainControls();
  if (!precondition(state, which)) {
    dialogs.messageBox(preconditionMessage(which), MessageButtons::Ok);
    return;
  }
  // Read once: the listing below dispatches input, and a name typed meanwhile must not
  // turn "no such file" into a silent overwrite of another one.
  const std::string name = ui.pictureName.text();
  if (name.empty()) {
    dialogs.messageBox("请输入图片名", MessageButtons::Ok);
    return;
  }
  if (const PictureNameCheck check = checkPictureName(name, platform.systemKind());
      check != PictureNameCheck::Allowed) {
    dialogs.messageBox(check == PictureNameCheck::TooLong
                           ? tooLongNameMessage(platform.systemKind())
                           : refusedNameMessage(platform.systemKind()),
                       MessageButtons::Ok);
    return;
  }
  const std::string fileName = name + ".bmp";
  const PictureFolder folder = pictureFolder(state.runDirectory);
  auto askOverwrite = [&dialogs] {
    return dialogs.messageBox("图片文件已经存在,是否覆盖?", MessageButtons::YesNo) ==
           MessageAnswer::Yes;
  };

  bool written = false;
  bool keptItsName = true;
  try {
    const std::filesystem::path target = targetPath(folder.path, fileName);
    bool exists = false;
    for (const std::string& entry : listDirectory(platform.events(), folder.path, "*.*")) {
      if (entry == fileName) {
        exists = true;
        break;
      }
    }
    // The listing shows what the folder held a moment ago, under the system's spelling of
    // names; the target itself has the last word (a dangling link counts as a file, a
    // folder is left to fail the write).
    if (!exists) {
      std::error_code ec;
      const auto found = std::filesystem::symlink_status(target, ec);
      exists = std::filesystem::exists(found) && !std::filesystem::is_directory(found);
    }
    if (exists && !askOverwrite()) return;

    // A save cut short by a killed program leaves its temporary file; the next save to the
    // folder clears such leftovers once they are surely no write going on now.
    removeOwnLeftovers(folder.path);
    ExistingTarget mode = exists ? ExistingTarget::Replace : ExistingTarget::Keep;
    for (;;) {
      const PictureBytes bytes =
          which == SavedPicture::Captured ? state.capturedPicture : ui.output.canvas.getPicture();
      const WriteOutcome outcome = replaceFile(target, bytes, mode);
      if (outcome != WriteOutcome::TargetExists) {
        written = outcome == WriteOutcome::Written;
        break;
      }
      // Another program made the file since we looked.
      if (!askOverwrite()) return;
      mode = ExistingTarget::Replace;
    }
    // A file system may store a name other than the one asked for and say nothing (Wine
    // cuts a name to what the host's file system holds): only a file the folder lists under
    // its own name is saved.
    if (written)
      keptItsName = listsName(listDirectory(platform.events(), folder.path, "*.*"), fileName);
  } catch (const std::exception&) {
    written = false;  // a name the platform cannot even represent as a path
  }
  if (!keptItsName) {
    dialogs.messageBox(nameForMessage(name) + ".bmp" +
                           " 保存失败:文件系统没有用这个名字保存图片(图片名可能太长)。"
                           "请换一个短一些的图片名",
                       MessageButtons::Ok);
    return;
  }
  if (!written) {
    dialogs.messageBox(
        nameForMessage(name) + ".bmp" +
            " 保存失败,文件没有写入。请检查图片名是否有效,以及程序所在的目录是否存在、是否可写",
        MessageButtons::Ok);
    return;
  }
  if (folder.kind == FolderKind::BesideProgram)
    dialogs.messageBox(nameForMessage(name) + successText(which), MessageButtons::Ok);
  else
    dialogs.messageBox(savedElsewhereText(which, nameForMessage(name) + ".bmp", folder.path),
                       MessageButtons::Ok);
}

}  // namespace qirvo

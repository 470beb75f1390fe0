#pragma once
#include <string>
#include <string_view>

#include "toolkit/platform.h"

namespace qirvo {

enum class PictureNameCheck {
  Allowed,
  ControlCharacter,  // NUL, tab, line breaks and the other C0/C1 controls, DEL
  Separator,         // "/" or "\": the name would reach into another folder
  DotName,           // "." or "..": the folder itself or its parent
  // Windows only, where these would not name a plain file in the folder:
  ReservedCharacter,  // < > : " | ? *  (":" would write into a hidden stream of another file)
  DeviceName,         // CON, PRN, AUX, NUL, COM0-9, LPT0-9 (also with an extension)
  // The file name, ".bmp" included, is longer than the system's file names can be: 255
  // UTF-16 units on Windows, 255 bytes on Linux.
  TooLong,
};

// Whether a typed picture name stays one file in the program's folder on `system`. The
// name is used as it was typed otherwise: blanks, dots inside and any script are fine.
PictureNameCheck checkPictureName(std::string_view name, SystemKind system);

// The message for a refused name on `system`; it names everything that is not allowed there.
const char* refusedNameMessage(SystemKind system);
// The message for a name that is TooLong on `system`: the limit.
const char* tooLongNameMessage(SystemKind system);

// A name as a message shows it: a long one keeps its first and last characters with "…"
// between, so that the message box stays narrower than the screen.
std::string nameForMessage(std::string_view name);

}  // namespace qirvo

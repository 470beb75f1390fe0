#pragma once
#include <string_view>

namespace qirvo {

enum class PictureNameCheck {
  Allowed,
  ControlCharacter,  // NUL, tab, line breaks and the other C0/C1 controls, DEL
  Separator,         // "/" or "\": the name would reach into another folder
  DotName,           // "." or "..": the folder itself or its parent
};

// Whether a typed picture name stays one file in the program's folder. The name is used
// as it was typed otherwise: blanks, dots inside and any script are fine.
PictureNameCheck checkPictureName(std::string_view name);

// The message for a refused name; it names every character that is not allowed.
const char* refusedNameMessage();

}  // namespace qirvo

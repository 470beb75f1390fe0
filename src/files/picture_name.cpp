#include "files/picture_name.h"

namespace qirvo {

PictureNameCheck checkPictureName(std::string_view name) {
  if (name == "." || name == "..") return PictureNameCheck::DotName;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto b = static_cast<unsigned char>(name[i]);
    // A NUL ends the name for the system, so "qirvo\0x" would be written as "qirvo".
    if (b < 0x20 || b == 0x7F) return PictureNameCheck::ControlCharacter;
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in UTF-8.
    if (b == 0xC2 && i + 1 < name.size()) {
      const auto next = static_cast<unsigned char>(name[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return PictureNameCheck::ControlCharacter;
    }
    // Both separators on every system: a name must mean the same file wherever it is typed.
    if (b == '/' || b == '\\') return PictureNameCheck::Separator;
  }
  return PictureNameCheck::Allowed;
}

const char* refusedNameMessage() {
  return "图片名不能包含斜杠 / 或反斜杠 \\,\n"
         "也不能包含控制字符(如空字符、制表符、换行),\n"
         "也不能是“.”或“..”。请换一个图片名。";
}

}  // namespace qirvo

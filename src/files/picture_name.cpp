#include "files/picture_name.h"

namespace qirvo {

namespace {

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// Windows opens a device, not a file, for these names, whatever follows the first dot and
// with blanks before it: "con.bmp" and "Lpt1 .x.bmp" write to no file at all. The ".bmp"
// the program adds comes after the first dot, so the typed name decides.
bool isWindowsDeviceName(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (std::string_view device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
    if (equalsIgnoringCase(base, device)) return true;
  // COM and LPT with one digit, or with ¹ ² ³ (U+00B9, U+00B2, U+00B3), which Windows
  // counts as digits here.
  for (std::string_view port : {"com", "lpt"}) {
    if (base.size() < 4 || !equalsIgnoringCase(base.substr(0, 3), port)) continue;
    const std::string_view digit = base.substr(3);
    if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') return true;
    for (std::string_view superscript : {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"})
      if (digit == superscript) return true;
  }
  return false;
}

}  // namespace

PictureNameCheck checkPictureName(std::string_view name, SystemKind system) {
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
  if (system == SystemKind::Windows) {
    // Linux takes these as plain characters, and pictures named so may exist there.
    if (name.find_first_of("<>:\"|?*") != std::string_view::npos)
      return PictureNameCheck::ReservedCharacter;
    if (isWindowsDeviceName(name)) return PictureNameCheck::DeviceName;
  }
  return PictureNameCheck::Allowed;
}

const char* refusedNameMessage(SystemKind system) {
  if (system == SystemKind::Windows)
    return "图片名不能包含斜杠 / 或反斜杠 \\,\n"
           "也不能包含 < > : \" | ? * 这些字符,\n"
           "也不能包含控制字符(如空字符、制表符、换行),\n"
           "也不能是“.”或“..”,\n"
           "或 CON、PRN、AUX、NUL、\n"
           "COM1、LPT1 这类设备名。\n"
           "请换一个图片名。";
  return "图片名不能包含斜杠 / 或反斜杠 \\,\n"
         "也不能包含控制字符(如空字符、制表符、换行),\n"
         "也不能是“.”或“..”。请换一个图片名。";
}

}  // namespace qirvo

#include "files/picture_name.h"

#include "fileio/path_text.h"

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
  // Whichever comes first decides, as a person reads the name.
  const std::size_t control = findControlCharacter(name);
  const std::size_t separator = name.find_first_of("/\\");
  // A NUL ends the name for the system, so "qirvo\0x" would be written as "qirvo".
  if (control < separator) return PictureNameCheck::ControlCharacter;
  // Both separators on every system: a name must mean the same file wherever it is typed.
  if (separator != std::string_view::npos) return PictureNameCheck::Separator;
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

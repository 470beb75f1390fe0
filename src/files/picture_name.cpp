#include "files/picture_name.h"

#include <vector>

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

constexpr std::size_t kLongestFileName = 255;
constexpr std::string_view kExtension = ".bmp";

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// UTF-16 units of UTF-8 text: one per character, two for those beyond U+FFFF (four bytes).
std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    if (isContinuationByte(c)) continue;
    units += static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1;
  }
  return units;
}

// Where each character of UTF-8 text starts.
std::vector<std::size_t> characterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!isContinuationByte(text[i])) starts.push_back(i);
  return starts;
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
  // Windows counts a name in UTF-16 units; Linux file systems in bytes.
  const std::size_t length = system == SystemKind::Windows ? utf16Length(name) : name.size();
  if (length + kExtension.size() > kLongestFileName) return PictureNameCheck::TooLong;
  return PictureNameCheck::Allowed;
}

std::string nameForMessage(std::string_view name) {
  constexpr std::size_t kKeptEachSide = 16;
  const std::vector<std::size_t> starts = characterStarts(name);
  if (starts.size() <= 2 * kKeptEachSide + 8) return std::string(name);
  const std::size_t headEnd = starts[kKeptEachSide];
  const std::size_t tailStart = starts[starts.size() - kKeptEachSide];
  return std::string(name.substr(0, headEnd)) + "…" + std::string(name.substr(tailStart));
}

const char* tooLongNameMessage(SystemKind system) {
  return system == SystemKind::Windows
             ? "图片名太长:加上 .bmp,文件名最多 255 个字符。\n请换一个短一些的图片名。"
             : "图片名太长:加上 .bmp,文件名最多 255 个字节\n"
               "(一个汉字占 3 个字节)。请换一个短一些的图片名。";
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

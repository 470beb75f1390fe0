/*
 * Checks checkPictureName for Linux and Windows over one table, then the texts shown to the user
 * when a name is refused or shortened. Both systems refuse control characters, separators, "." and
 * ".." and over-long names. Windows also refuses reserved characters and device names, and
 * measures length in UTF-16 units rather than bytes. nameForMessage keeps a long name readable by
 * cutting out its middle.
 */
#include "files/picture_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qirvo {
namespace {

// Joins the given number of copies of text; used to build long names from multibyte characters.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Lengths leave room for ".bmp": 251 + 4 = 255. Linux counts bytes and Windows UTF-16 units, so 84
// copies of 图 are 252 bytes but only 84 units, and 126 four-byte emoji are 252 units.
TEST(CheckPictureName, Table) {
  using C = PictureNameCheck;
  struct Case {
    std::string name;
    C expected;
    // What Windows answers where it differs: the characters and device names it reserves.
    std::optional<C> onWindows = std::nullopt;
  };
  // A name allowed on Linux but not on Windows carries a second answer; near misses such as com10,
  // console or a leading blank have none and pass on both.
  const Case cases[] = {
      {"logo", C::Allowed},
      {"图片 一", C::Allowed},
      {" ", C::Allowed},
      {"a.b.c", C::Allowed},
      {".hidden", C::Allowed},
      {"...", C::Allowed},
      {"x..", C::Allowed},
      {"名字~!@#$%^&()_+-=[]{};',", C::Allowed},
      {"a:b", C::Allowed, C::ReservedCharacter},  // a hidden stream of "a" on NTFS
      {"C:logo", C::Allowed, C::ReservedCharacter},
      {"a<b>", C::Allowed, C::ReservedCharacter},
      {"say \"hi\"", C::Allowed, C::ReservedCharacter},
      {"a|b", C::Allowed, C::ReservedCharacter},
      {"what?", C::Allowed, C::ReservedCharacter},
      {"*", C::Allowed, C::ReservedCharacter},
      {"con", C::Allowed, C::DeviceName},
      {"CON", C::Allowed, C::DeviceName},
      {"Aux", C::Allowed, C::DeviceName},
      {"nul.old", C::Allowed, C::DeviceName},
      {"prn  ", C::Allowed, C::DeviceName},
      {"prn .x", C::Allowed, C::DeviceName},
      {"com1", C::Allowed, C::DeviceName},
      {"LPT9", C::Allowed, C::DeviceName},
      {"com0", C::Allowed, C::DeviceName},
      {"com\xC2\xB9", C::Allowed, C::DeviceName},    // COM¹
      {"lpt\xC2\xB3.a", C::Allowed, C::DeviceName},  // LPT³
      {"conin$", C::Allowed, C::DeviceName},
      {"conout$", C::Allowed, C::DeviceName},
      // Near misses stay allowed everywhere.
      {"console", C::Allowed},
      {"com10", C::Allowed},
      {"lpt", C::Allowed},
      {"com\xC2\xB4", C::Allowed},  // COM´: not a digit
      {" con", C::Allowed},
      {"a.con", C::Allowed},
      {"con图", C::Allowed},
      {"\xC2\xA0nbsp and \xC2\xA9", C::Allowed},  // U+00A0, U+00A9: not controls
      {std::string("qirvo\0x", 7), C::ControlCharacter},
      {std::string("\0", 1), C::ControlCharacter},
      {"a\x01", C::ControlCharacter},
      {"a\tb", C::ControlCharacter},
      {"a\nb", C::ControlCharacter},
      {"a\rb", C::ControlCharacter},
      {"\x1b[31m", C::ControlCharacter},
      {"a\x7f", C::ControlCharacter},
      {"a\xC2\x85", C::ControlCharacter},  // U+0085, next line
      {"/", C::Separator},
      {"\\", C::Separator},
      {"../x", C::Separator},
      {"..\\x", C::Separator},
      {"sub/b", C::Separator},
      {"/etc/passwd", C::Separator},
      {"pics\\logo", C::Separator},
      {".", C::DotName},
      {"..", C::DotName},
      // With ".bmp" at most 255: UTF-16 units on Windows, bytes on Linux.
      {std::string(251, 'a'), C::Allowed},
      {std::string(252, 'a'), C::TooLong},
      {repeated("图", 83), C::Allowed, C::Allowed},   // 249 bytes, 83 units
      {repeated("图", 84), C::TooLong, C::Allowed},   // 252 bytes, 84 units
      {repeated("图", 251), C::TooLong, C::Allowed},  // 251 units
      {repeated("图", 252), C::TooLong, C::TooLong},
      {repeated("\xF0\x9F\x98\x80", 125) + "a", C::TooLong, C::Allowed},  // 251 units
      {repeated("\xF0\x9F\x98\x80", 126), C::TooLong, C::TooLong},        // 252 units
  };
  // Each name runs on both systems; without a Windows answer the Linux one is expected there too.
  for (const Case& c : cases) {
    EXPECT_EQ(checkPictureName(c.name, SystemKind::Linux), c.expected)
        << testing::PrintToString(c.name);
    EXPECT_EQ(checkPictureName(c.name, SystemKind::Windows), c.onWindows.value_or(c.expected))
        << testing::PrintToString(c.name) << " on Windows";
  }
}

// Both messages name separators, control, null, tab and newline characters and the two dot names.
TEST(CheckPictureName, MessageNamesWhatIsNotAllowed) {
  for (SystemKind system : {SystemKind::Linux, SystemKind::Windows}) {
    const std::string message = refusedNameMessage(system);
    for (const char* part : {"/", "\\", "控制字符", "空字符", "制表符", "换行", "“.”", "“..”"})
      EXPECT_NE(message.find(part), std::string::npos) << part;
  }
  // Only the Windows message lists the reserved characters and device names; the Linux one must
  // not contain "|".
  const std::string windows = refusedNameMessage(SystemKind::Windows);
  for (const char* part :
       {"<", ">", ":", "\"", "|", "?", "*", "CON", "PRN", "AUX", "NUL", "COM1", "LPT1"})
    EXPECT_NE(windows.find(part), std::string::npos) << part;
  // Linux takes those characters, so its message does not forbid them.
  EXPECT_EQ(std::string(refusedNameMessage(SystemKind::Linux)).find('|'), std::string::npos);
}

// Both messages state the limit as 255.
TEST(CheckPictureName, TooLongMessageGivesTheLimit) {
  for (SystemKind system : {SystemKind::Linux, SystemKind::Windows})
    EXPECT_NE(std::string(tooLongNameMessage(system)).find("255"), std::string::npos);
}

// A long name in a message keeps its first and last 16 characters, whole characters only;
// a name of up to 40 characters is shown whole.
TEST(NameForMessage, LongNamesKeepTheirStartAndEnd) {
  EXPECT_EQ(nameForMessage("logo"), "logo");
  EXPECT_EQ(nameForMessage(std::string(40, 'x')), std::string(40, 'x'));
  const std::string ascii = "0123456789abcdef" + std::string(200, '-') + "FEDCBA9876543210";
  EXPECT_EQ(nameForMessage(ascii), "0123456789abcdef…FEDCBA9876543210");
  // Counted in characters, not bytes: 16 three-byte characters survive at each end, never a split
  // one.
  const std::string chinese = repeated("头", 16) + repeated("中", 300) + repeated("尾", 16);
  EXPECT_EQ(nameForMessage(chinese), repeated("头", 16) + "…" + repeated("尾", 16));
}

}  // namespace
}  // namespace qirvo

#include "files/picture_name.h"

#include <gtest/gtest.h>

#include <string>

namespace qirvo {
namespace {

TEST(CheckPictureName, Table) {
  using C = PictureNameCheck;
  struct Case {
    std::string name;
    C expected;
  };
  const Case cases[] = {
      {"logo", C::Allowed},
      {"图片 一", C::Allowed},
      {" ", C::Allowed},
      {"a.b.c", C::Allowed},
      {".hidden", C::Allowed},
      {"...", C::Allowed},
      {"x..", C::Allowed},
      {"名字~!@#$%^&()_+-=[]{};',", C::Allowed},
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
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkPictureName(c.name), c.expected) << testing::PrintToString(c.name);
}

TEST(CheckPictureName, MessageNamesWhatIsNotAllowed) {
  const std::string message = refusedNameMessage();
  for (const char* part : {"/", "\\", "控制字符", "空字符", "制表符", "换行", "“.”", "“..”"})
    EXPECT_NE(message.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace qirvo

#include "fileio/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qirvo {
namespace {

TEST(PathForMessage, QuotesOnlyWhatCouldHarmTheLine) {
  struct Case {
    std::string path;
    std::string shown;
  };
  const Case cases[] = {
      {"pics/logo.bmp", "pics/logo.bmp"},
      {"图片 一.bmp", "图片 一.bmp"},
      {"say \"hi\".bmp", "say \"hi\".bmp"},  // printable: as typed
      {"", "\"\""},                          // nothing would show at all
      {"a\nb.bmp", "\"a\\nb.bmp\""},
      {"a\tb\r.bmp", "\"a\\tb\\r.bmp\""},
      {"\x1b[31mred.bmp", "\"\\x1b[31mred.bmp\""},
      {std::string("nul\0.bmp", 8), "\"nul\\x00.bmp\""},
      {"del\x7f.bmp", "\"del\\x7f.bmp\""},
      {"\xC2\x9B"
       "1m.bmp",
       "\"\\xc2\\x9b1m.bmp\""},  // U+009B, a terminal's CSI
      {"\x9B"
       "1m.bmp",
       "\"\\x9b1m.bmp\""},                              // the same byte alone: no UTF-8
      {"\xED\xA0\x80.bmp", "\"\\xed\\xa0\\x80.bmp\""},  // a surrogate
      {"图\nq\\\"", "\"图\\nq\\\\\\\"\""},  // once quoted, quotes and backslashes are escaped
      {"\xE5\x9B", "\"\\xe5\\x9b\""},       // a character cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pathForMessage(c.path), c.shown) << testing::PrintToString(c.path);
    EXPECT_EQ(pathForMessage(c.path).find('\n'), std::string::npos);
  }
}

TEST(FindControlCharacter, FirstControlOrNone) {
  EXPECT_EQ(findControlCharacter("logo"), std::string_view::npos);
  EXPECT_EQ(findControlCharacter("\xC2\xA0\xC2\xA9"), std::string_view::npos);  // not controls
  EXPECT_EQ(findControlCharacter("ab\tc\n"), 2u);
  EXPECT_EQ(findControlCharacter("a\xC2\x85"), 1u);
  EXPECT_EQ(findControlCharacter("a\xC2"), std::string_view::npos);
}

}  // namespace
}  // namespace qirvo

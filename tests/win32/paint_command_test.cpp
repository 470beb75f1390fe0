#include <gtest/gtest.h>
#include <windows.h>
// clang-format off
#include <shellapi.h>
// clang-format on

#include <string>
#include <vector>

#include "backends/win32/win32_paint.h"

namespace qirvo {
namespace {

std::vector<std::wstring> splitAsWindowsDoes(const std::wstring& commandLine) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(commandLine.c_str(), &count);
  std::vector<std::wstring> out(argv, argv + count);
  LocalFree(argv);
  return out;
}

// The paint program must receive the picture's path as one argument, whatever the folder
// the program was started from is called.
TEST(Win32PaintCommand, ThePathIsExactlyOneArgument) {
  const std::wstring paths[] = {
      L"C:\\Tools\\Qirvo图片.bmp",
      L"Z:\\tmp\\run dir with blanks\\Qirvo图片.bmp",
      L"c:\\Qirvo图片.bmp",
      L"D:\\a  b\\\\c\\",            // doubled and trailing backslashes
      L"D:\\odd \"quoted\" dir\\x",  // not a valid file name, but never split either
      L"",
  };
  for (const std::wstring& path : paths) {
    const std::vector<std::wstring> args =
        splitAsWindowsDoes(paintCommandLine(L"mspaint.exe", path));
    ASSERT_EQ(args.size(), 2u) << std::string(path.begin(), path.end());
    EXPECT_EQ(args[0], L"mspaint.exe");
    EXPECT_EQ(args[1], path);
  }
  EXPECT_EQ(paintCommandLine(L"mspaint.exe", L"Z:\\a b\\Qirvo.bmp"),
            L"mspaint.exe \"Z:\\a b\\Qirvo.bmp\"");
}

}  // namespace
}  // namespace qirvo

#include <gtest/gtest.h>

#include <string>

#include "backends/win32/win32_run_directory.h"
#include "files/paint_temp_path.h"
#include "files/utf8_path.h"

namespace qirvo {
namespace {

// The folder never ends in a separator, so joining one backslash and a name gives exactly
// one backslash between them, also for a program at a drive's root.
TEST(Win32RunDirectory, NoTrailingSeparatorAlsoAtADrivesRoot) {
  struct Case {
    const wchar_t* module;
    const wchar_t* folder;
  };
  const Case cases[] = {
      {L"C:\\qirvo.exe", L"C:"},
      {L"d:\\qirvo.exe", L"d:"},
      {L"C:\\Tools\\qirvo.exe", L"C:\\Tools"},
      {L"C:\\Documents and Settings\\Administrator\\Desktop\\qirvo.exe",
       L"C:\\Documents and Settings\\Administrator\\Desktop"},
      {L"\\\\server\\share\\qirvo.exe", L"\\\\server\\share"},
      {L"Z:\\tmp\\图片 工具\\qirvo.exe", L"Z:\\tmp\\图片 工具"},
  };
  for (const Case& c : cases) EXPECT_EQ(runDirectoryOf(c.module).native(), c.folder);
  EXPECT_EQ(paintTempPath(utf8FromPath(runDirectoryOf(L"C:\\qirvo.exe")), SystemKind::Windows),
            "C:\\Qirvo图片.bmp");
}

// A bare drive as a folder means its root, never the drive's current folder.
TEST(Win32RunDirectory, ABareDriveIsItsRootForTheSystem) {
  EXPECT_EQ(asDirectory(L"C:").native(), L"C:\\");
  EXPECT_EQ(asDirectory(L"C:\\Tools").native(), L"C:\\Tools\\");
  EXPECT_EQ(asDirectory(L"C:\\").native(), L"C:\\");
}

}  // namespace
}  // namespace qirvo

#include "files/paint_temp_path.h"

#include <gtest/gtest.h>

namespace qirvo {
namespace {

struct PathCase {
  SystemKind system;
  const char* runDirectory;
  const char* path;
};

TEST(PaintTempPath, DriveCOnlyForAdministratorOnWindows) {
  const PathCase cases[] = {
      {SystemKind::Windows, "C:\\Documents and Settings\\Administrator\\Desktop",
       "c:\\Qirvo图片.bmp"},
      {SystemKind::Windows, "D:\\tools\\NotAdministrators", "c:\\Qirvo图片.bmp"},
      // Letter case counts.
      {SystemKind::Windows, "C:\\Users\\administrator\\qirvo",
       "C:\\Users\\administrator\\qirvo\\Qirvo图片.bmp"},
      // Blanks stay as they are; nothing is quoted.
      {SystemKind::Windows, "D:\\My Tools\\qirvo", "D:\\My Tools\\qirvo\\Qirvo图片.bmp"},
      {SystemKind::Windows, "c:", "c:\\Qirvo图片.bmp"},
      // On Linux the file always lies in the program's directory.
      {SystemKind::Linux, "/home/Administrator/bin", "/home/Administrator/bin/Qirvo图片.bmp"},
      {SystemKind::Linux, "/opt/my tools/画图", "/opt/my tools/画图/Qirvo图片.bmp"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(paintTempPath(c.runDirectory, c.system), c.path) << c.runDirectory;
}

}  // namespace
}  // namespace qirvo

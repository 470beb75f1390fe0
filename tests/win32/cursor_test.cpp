#include <gtest/gtest.h>
#include <windows.h>

#include "backends/win32/win32_cursors.h"
#include "resources/built_in_cursor.h"

namespace qirvo {
namespace {

// The capture editor's own pointer must become a real cursor with its hot spot at the
// tip; a file the system cannot read must still leave a usable pointer.
TEST(Win32Cursors, BuiltInCursorKeepsItsSizeAndHotSpot) {
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  const HCURSOR made = cursorFor(PointerShape::fromCursorFile(builtInCursorFile()));
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made, arrow);
  EXPECT_EQ(cursorFor(PointerShape::fromCursorFile(builtInCursorFile())), made);  // made once

  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(made, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 0u);
  EXPECT_EQ(info.yHotspot, 0u);
  BITMAP mask{};
  ASSERT_GT(GetObjectW(info.hbmMask, sizeof mask, &mask), 0);
  EXPECT_EQ(mask.bmWidth, 32);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

TEST(Win32Cursors, UnreadableFilesAndDefaultGiveTheArrow) {
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  std::vector<std::uint8_t> cut = builtInCursorFile();
  cut.resize(30);
  EXPECT_EQ(cursorFor(PointerShape::fromCursorFile(cut)), arrow);
  EXPECT_EQ(cursorFor(PointerShape::fromCursorFile({})), arrow);
  EXPECT_EQ(cursorFor(PointerShape{}), arrow);
  EXPECT_EQ(cursorFor(PointerShape::fromStandard(StandardPointer::SizeWE)),
            LoadCursorW(nullptr, IDC_SIZEWE));
}

}  // namespace
}  // namespace qirvo

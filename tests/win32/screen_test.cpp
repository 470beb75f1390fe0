#include <gtest/gtest.h>
#include <windows.h>

#include "backends/win32/win32_screen.h"

namespace qirvo {
namespace {

// A place the screen cannot be read at gives no colour, never black: the magnifier then
// shows white, and a black reading is always a black pixel.
TEST(Win32Screen, AnUnreadablePixelGivesNoColour) {
  const Rect all = virtualScreen();
  EXPECT_FALSE(screenPixelAt({all.left - 1000, all.top - 1000}).has_value());
  EXPECT_FALSE(screenPixelAt({all.right + 1000, all.bottom + 1000}).has_value());
  HDC screen = GetDC(nullptr);
  const COLORREF inside = GetPixel(screen, 0, 0);
  ReleaseDC(nullptr, screen);
  if (inside != CLR_INVALID) {
    EXPECT_EQ(screenPixelAt({0, 0}), static_cast<ColourValue>(inside));
  }
}

// The rectangle of every monitor holds the primary screen.
TEST(Win32Screen, TheVirtualScreenHoldsThePrimaryOne) {
  const Rect all = virtualScreen();
  EXPECT_LE(all.left, 0);
  EXPECT_LE(all.top, 0);
  EXPECT_GE(all.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_GE(all.bottom, GetSystemMetrics(SM_CYSCREEN));
}

}  // namespace
}  // namespace qirvo

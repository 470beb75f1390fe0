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

// A nudge may go anywhere on any monitor: two side by side (1920 x 1080 and 1280 x 1024 to
// its right), and one left of the primary (a negative origin).
TEST(Win32Screen, ANudgeStaysOnTheScreensNotOnThePrimaryOne) {
  struct Case {
    Rect screens;
    Point asked;
    Point got;
  };
  const Case cases[] = {
      {{0, 0, 3200, 1080}, {2499, 500}, {2499, 500}},
      {{0, 0, 3200, 1080}, {1920, 500}, {1920, 500}},
      {{0, 0, 3200, 1080}, {3200, 500}, {3199, 500}},
      {{0, 0, 3200, 1080}, {-1, -1}, {0, 0}},
      {{0, 0, 3200, 1080}, {5000, 5000}, {3199, 1079}},
      {{-1280, 0, 1920, 1080}, {-1280, 10}, {-1280, 10}},
      {{-1280, 0, 1920, 1080}, {-1281, 10}, {-1280, 10}},
      {{-1280, -200, 1920, 1080}, {100, -201}, {100, -200}},
  };
  for (const Case& c : cases) {
    const Point got = clampToScreens(c.asked, c.screens);
    EXPECT_EQ(got.x, c.got.x) << c.asked.x << "," << c.asked.y;
    EXPECT_EQ(got.y, c.got.y) << c.asked.x << "," << c.asked.y;
  }
}

}  // namespace
}  // namespace qirvo

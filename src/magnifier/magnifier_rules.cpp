/*
 * Pure rules behind the magnifier window: where it moves to keep clear of the pointer, the colour
 * readout, the hint label's two lines and the crosshair over the zoom. The single-screen placement
 * wraps the desktop one in a one-monitor layout, and the hint tries the screen's trouble, then the
 * mover's, then where the arrows reach.
 */
#include "magnifier/magnifier_rules.h"

#include <array>
#include <limits>

#include "resources/magnifier_window_layout.h"

namespace qirvo {

std::optional<Point> magnifierPlacement(Point first, Point second, const DesktopLayout& desktop,
                                        int windowWidth) {
  // Starts empty, so with the pointer away from both top corners the window stays where it is.
  std::optional<Point> to;
  const Rect m1 = desktop.monitorAt(first);
  // On a monitor whose left and top are 0, a pointer at (100, 50) gives (right - windowWidth, 0).
  if (first.x - m1.left < kKeepAway && first.y - m1.top < kKeepAway)
    to = Point{m1.right - windowWidth, m1.top};
  const Rect m2 = desktop.monitorAt(second);
  // Assigned second, so it wins when both apply: on a 1920-wide monitor at 0, a pointer at (1700,
  // 50) has 1700 > 1620 and 50 < 300 and sends the window to (0, 0).
  if (second.x > m2.right - kKeepAway && second.y - m2.top < kKeepAway) to = Point{m2.left, m2.top};
  return to;
}

std::optional<Point> magnifierPlacement(Point first, Point second, int screenWidth,
                                        int windowWidth) {
  // Only the monitor's left, right and top edges matter to the rules.
  const Rect screen{0, 0, screenWidth, std::numeric_limits<int>::max()};
  return magnifierPlacement(first, second, DesktopLayout{screen, {screen}}, windowWidth);
}

std::string colourReadout(ColourValue c) {
  static constexpr std::array<char, 16> kDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                   '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string text = "颜色:";
  // Each channel is taken as 0 to 255, its high and low four bits picking one digit each: red 200,
  // green 16, blue 0 reads 颜色:C81000.
  for (int channel : {redOf(c), greenOf(c), blueOf(c)}) {
    text += kDigits[static_cast<std::size_t>(channel >> 4)];
    text += kDigits[static_cast<std::size_t>(channel & 0xF)];
  }
  return text;
}

namespace {

// The hint for a screen that does not stream, or none when it does.
const char* screenTrouble(LiveAccess screen) {
  switch (screen) {
    case LiveAccess::Ready:
      return nullptr;
    case LiveAccess::Asking:
      return "正在请求\r\n屏幕共享…";
    case LiveAccess::Denied:
      return "屏幕共享\r\n未获允许";
    case LiveAccess::NoAnswer:
      return "桌面未回应\r\n屏幕共享请求";
    case LiveAccess::NoSource:
      return "桌面不提供\r\n屏幕共享";
    case LiveAccess::NoPointer:
      return "桌面不告知\r\n鼠标位置";
    case LiveAccess::Ended:
      return "屏幕共享\r\n已停止";
  }
  // Reached only for a value that no case names; it counts as no trouble.
  return nullptr;
}

// The hint for a pointer that cannot be moved, or none when it can.
const char* moverTrouble(LiveAccess mover) {
  switch (mover) {
    case LiveAccess::Ready:
      return nullptr;
    case LiveAccess::Asking:
      return "正在请求\r\n移动鼠标许可…";
    case LiveAccess::Denied:
      return "移动鼠标\r\n未获允许";
    case LiveAccess::NoAnswer:
      return "桌面未回应\r\n移动鼠标请求";
    case LiveAccess::NoSource:
    case LiveAccess::NoPointer:
      return "桌面不允许\r\n程序移动鼠标";
    case LiveAccess::Ended:
      return "移动鼠标\r\n已被停止";
  }
  return nullptr;
}

}  // namespace

std::string magnifierHint(LiveAccess screen, LiveAccess mover, ArrowReach arrows) {
  if (const char* trouble = screenTrouble(screen)) return trouble;
  if (const char* trouble = moverTrouble(mover)) return trouble;
  return arrows == ArrowReach::Everywhere ? kMagnifierArrowHint : "本窗口有焦点时\r\n↑↓←→移动鼠标";
}

void drawCrosshair(Canvas& zoom) {
  const int w = zoom.width();
  const int h = zoom.height();
  // The pointer's block starts at the centre; the lines run through the block's middle.
  zoom.drawLine(w / 2 - 10 + 5, h / 2 + 5, w / 2 + 15, h / 2 + 5);
  zoom.drawLine(w / 2 + 5, h / 2 - 10 + 5, w / 2 + 5, h / 2 + 15);
}

}  // namespace qirvo

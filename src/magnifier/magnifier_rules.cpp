#include "magnifier/magnifier_rules.h"

#include <array>

namespace qirvo {

std::optional<Point> magnifierPlacement(Point first, Point second, int screenWidth,
                                        int windowWidth) {
  std::optional<Point> to;
  if (first.x < kKeepAway && first.y < kKeepAway) to = Point{screenWidth - windowWidth, 0};
  if (second.x > screenWidth - kKeepAway && second.y < kKeepAway) to = Point{0, 0};
  return to;
}

std::string colourReadout(ColourValue c) {
  static constexpr std::array<char, 16> kDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                   '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string text = "颜色:";
  for (int channel : {redOf(c), greenOf(c), blueOf(c)}) {
    text += kDigits[static_cast<std::size_t>(channel >> 4)];
    text += kDigits[static_cast<std::size_t>(channel & 0xF)];
  }
  return text;
}

void drawCrosshair(Canvas& zoom) {
  const int w = zoom.width();
  const int h = zoom.height();
  // The pointer's block starts at the centre; the lines run through the block's middle.
  zoom.drawLine(w / 2 - 10 + 5, h / 2 + 5, w / 2 + 15, h / 2 + 5);
  zoom.drawLine(w / 2 + 5, h / 2 - 10 + 5, w / 2 + 5, h / 2 + 15);
}

}  // namespace qirvo

/*
 * Cuts a grab rectangle to the desktop and copies that part of a screen raster into picture bytes.
 */
#include "capture/grab_region.h"

#include <algorithm>

namespace qirvo {

Rect grabArea(int left, int top, int right, int bottom, Rect desktop) {
  if (right <= left || bottom <= top) return {};
  const int x0 = std::max(left, desktop.left);
  const int y0 = std::max(top, desktop.top);
  // Example: desktop (-1920, 0, 1920, 1080) and grab (1800, 900, 2000, 1100) give (1800, 900,
  // 1920, 1080).
  const int w = std::min(desktop.right, right) - x0;
  const int h = std::min(desktop.bottom, bottom) - y0;
  if (w <= 0 || h <= 0) return {};
  return {x0, y0, x0 + w, y0 + h};
}

PictureBytes pictureOf(const Raster& screen, Rect area) {
  if (area.isEmpty()) return {};
  Raster out(area.width(), area.height());
  out.blit(screen, area.left, area.top, area.width(), area.height(), 0, 0);
  return encodePicture(out);
}

}  // namespace qirvo

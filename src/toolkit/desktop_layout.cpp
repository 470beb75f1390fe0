/*
 * Answers where a point of the desktop lies among monitors that need not cover its whole area.
 * monitorAt picks the monitor, nearestShown uses it to pull a point onto a shown pixel, and
 * blackOutsideMonitors blackens each row's stretches that no monitor crosses.
 */
#include "toolkit/desktop_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qirvo {

namespace {

// How far p lies from r, squared; 0 inside.
std::int64_t distanceSquared(Rect r, Point p) {
  // Right and bottom edges are exclusive, so a point on r.right lies one pixel out: for r from 0
  // to 1920, x 1920 gives dx 1 and x -5 gives dx 5.
  const std::int64_t dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
  const std::int64_t dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

}  // namespace

Rect DesktopLayout::monitorAt(Point p) const {
  if (monitors.empty()) return area;
  Rect best = monitors.front();
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (const Rect m : monitors) {
    const std::int64_t d = distanceSquared(m, p);
    // Strict less keeps the first monitor among equally near ones.
    if (d < bestDistance) {
      best = m;
      bestDistance = d;
    }
  }
  return best;
}

Point DesktopLayout::nearestShown(Point p) const {
  const Rect m = monitorAt(p);
  if (m.isEmpty()) return p;
  // Clamping to right - 1 and bottom - 1 keeps the point on the monitor's last shown pixel.
  return {std::clamp(p.x, m.left, m.right - 1), std::clamp(p.y, m.top, m.bottom - 1)};
}

void DesktopLayout::blackOutsideMonitors(Raster& pixels, Point at) const {
  if (monitors.empty()) return;
  const Rect placed{at.x, at.y, at.x + pixels.width(), at.y + pixels.height()};
  if (placed.isEmpty()) return;
  for (const Rect m : monitors)
    if (m.intersected(placed) == placed) return;  // the usual case: all on one monitor
  // Row by row, the stretches between the monitors that cross the row.
  std::vector<Rect> spans;
  for (int y = placed.top; y < placed.bottom; ++y) {
    spans.clear();
    for (const Rect m : monitors) {
      const Rect cut = m.intersected({placed.left, y, placed.right, y + 1});
      if (!cut.isEmpty()) spans.push_back(cut);
    }
    std::sort(spans.begin(), spans.end(), [](Rect a, Rect b) { return a.left < b.left; });
    int x = placed.left;
    const int row = y - at.y;
    for (const Rect s : spans) {
      // Only the gap left of this span is blackened, in raster columns found by subtracting at.x.
      if (s.left > x) pixels.fillRect({x - at.x, row, s.left - at.x, row + 1}, kBlack);
      // The maximum keeps overlapping monitors from moving x back onto pixels already passed.
      x = std::max(x, s.right);
    }
    if (x < placed.right) pixels.fillRect({x - at.x, row, placed.right - at.x, row + 1}, kBlack);
  }
}

}  // namespace qirvo

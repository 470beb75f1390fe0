#pragma once
#include <vector>

#include "picture/raster.h"
#include "picture/rect.h"

namespace qirvo {

// The desktop in device pixels: the rectangle that spans every monitor, and the monitors
// in it. Coordinates are the system's own: the primary monitor's top-left corner is (0, 0),
// so a monitor left of or above it gives the desktop a negative origin. The monitors need
// not fill the rectangle: beside a lower or narrower monitor lie places that no monitor
// shows.
struct DesktopLayout {
  Rect area;
  // Never empty: a system that knows of no monitors answers its whole area as one.
  std::vector<Rect> monitors;

  // The monitor that shows p; off every monitor, the nearest one (the first of equals).
  Rect monitorAt(Point p) const;
  // p itself where a monitor shows it, else the nearest point of the nearest monitor: where
  // a system keeps the pointer. (An X server asked to warp the pointer into a place no
  // monitor shows may put it on another monitor altogether.)
  Point nearestShown(Point p) const;
  // Makes black every pixel of `pixels`, placed with its top-left corner at `at` on the
  // desktop, that no monitor shows: what a system reads there is nothing a user ever saw
  // (an X server answers stale memory).
  void blackOutsideMonitors(Raster& pixels, Point at) const;
};

}  // namespace qirvo

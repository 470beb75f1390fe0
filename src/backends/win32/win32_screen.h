#pragma once
#include <optional>
#include <vector>

#include "picture/raster.h"
#include "picture/rect.h"

namespace qirvo {

// The screen through GDI: a DC of the whole virtual screen per call, so any thread may
// read it. The process is per-monitor DPI aware, so all of this is in physical pixels of
// the virtual screen, whose origin lies left of or above the primary monitor's (0, 0) when
// a monitor does.
Raster grabScreenArea(Rect r);
// The colour of the screen pixel at p; empty where the screen cannot be read there (off
// every monitor, a secure desktop).
std::optional<ColourValue> screenPixelAt(Point p);
// The same under the pointer; empty also when the pointer's place cannot be read.
std::optional<ColourValue> screenPixelUnderPointer();

// The rectangle spanning every monitor (left, top, right, bottom; right and bottom
// exclusive), whose top-left corner may lie left of or above the primary screen's.
Rect virtualScreen();

// The rectangle of every monitor (EnumDisplayMonitors), in the same pixels.
std::vector<Rect> monitorRects();

// Where the pointer goes for p: p itself inside `screens`, else the nearest point on its edge.
Point clampToScreens(Point p, Rect screens);

}  // namespace qirvo
